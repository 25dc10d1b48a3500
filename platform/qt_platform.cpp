/*
 * Puts Qt's dialogs, printing and URL opening behind the interfaces that the rest of the program
 * reaches through Platform. QtPlatform owns one object of each kind in Parts and builds the
 * Platform over them, so they live exactly as long as it does. A cancelled dialog comes back as an
 * empty string, nullopt or false, depending on the method; a message box gives back an Answer even
 * when it is dismissed.
 */
#include "platform/qt_platform.h"

#include "platform/file_dialog_qt.h"
#include "platform/passphrase_window.h"
#include "platform/printer_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        // None leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        break;
    }
    return QMessageBox::NoIcon;
}

class QtMessageBoxes final : public MessageBoxes
{
public:
    Answer show(QWidget *parent, const Message &message) override
    {
        QMessageBox box(toQt(message.icon),
                        message.title.isEmpty() ? QApplication::applicationDisplayName() : message.title, message.text,
                        QMessageBox::NoButton, parent);
        // Stays null when message.defaultButton is not among the buttons, and the choice of
        // default is then left to Qt.
        QPushButton *defaultButton = nullptr;
        // Ties each button to its answer, because clickedButton() gives back only a pointer and
        // the order on screen varies with the platform.
        QList<std::pair<QPushButton *, Answer>> buttons;
        for (Answer answer : message.buttons) {
            QPushButton *button = nullptr;
            switch (answer) {
            case Answer::Ok:
                button = box.addButton(u"确定"_s, QMessageBox::AcceptRole);
                break;
            case Answer::Yes:
                button = box.addButton(u"是(&Y)"_s, QMessageBox::YesRole);
                break;
            case Answer::No:
                button = box.addButton(u"否(&N)"_s, QMessageBox::NoRole);
                break;
            case Answer::Cancel:
                button = box.addButton(u"取消"_s, QMessageBox::RejectRole);
                break;
            case Answer::Other:
                button = box.addButton(message.otherButton, QMessageBox::ActionRole);
                break;
            }
            buttons.append({button, answer});
            if (answer == message.defaultButton)
                defaultButton = button;
        }
        if (defaultButton)
            box.setDefaultButton(defaultButton);
        // Escape and the close box mean "Cancel" where the box offers it, else
        // "No" for a question and "OK" otherwise: never the answer that discards.
        const Answer escape = message.buttons.contains(Answer::Cancel) ? Answer::Cancel
                              : message.buttons.contains(Answer::No)   ? Answer::No
                                                                       : Answer::Ok;
        // With Yes and No, Escape counts as No; with Yes, No and Cancel it counts as Cancel. If
        // the chosen answer has no button here, no escape button is set.
        for (const auto &[button, answer] : buttons)
            if (answer == escape)
                box.setEscapeButton(button);
        box.exec();
        for (const auto &[button, answer] : buttons)
            if (box.clickedButton() == button)
                return answer;
        // Reached when the clicked button is not in the list. With no buttons requested,
        // QMessageBox adds an OK of its own, and escape is then Ok as well.
        return escape;
    }
};

class QtFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override
    {
        return chosen(*中文文件对话框(文件对话框用途::打开, parent, caption, directory, filter));
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override
    {
        return chosen(*中文文件对话框(文件对话框用途::保存, parent, caption, directory, filter));
    }
    QString folderName(QWidget *parent, const QString &caption, const QString &directory) override
    {
        return chosen(*中文文件对话框(文件对话框用途::文件夹, parent, caption, directory));
    }

private:
    // Runs the dialog and gives the first selected path. Cancelling and accepting with nothing
    // selected both give an empty string, so callers need one isEmpty() test, as in startDocument.
    static QString chosen(QFileDialog &dialog)
    {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};

class QtFontDialog final : public FontDialog
{
public:
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) override
    {
        // getFont() returns the initial font on cancel, so only this flag tells a cancel from
        // choosing the same font again.
        bool ok = false;
        QFont font = QFontDialog::getFont(&ok, initial, parent, title);
        if (!ok)
            return std::nullopt;
        return font;
    }
};

class QtPrinterProvider final : public PrinterProvider
{
public:
    bool preparePrinter(QPrinter &printer, QWidget *parent) override
    {
        // The dialog works on the caller's printer directly, so an accepted choice is already in
        // it when this returns true.
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    bool printerInstalled() const override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
};

class QtUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

class QtPassphrasePrompt final : public PassphrasePrompt
{
public:
    std::optional<口令> newPassphrase(QWidget *parent) override { return ask(口令窗口::用途::新备份, {}, parent); }
    std::optional<口令> passphraseFor(QWidget *parent, const QString &archive) override
    {
        return ask(口令窗口::用途::读备份, archive, parent);
    }

private:
    // Shared by both prompts, which differ in the purpose and in the archive name; a new backup
    // has no archive to name. The passphrase is taken out only after the window is accepted, and
    // before the window is destroyed on return.
    static std::optional<口令> ask(口令窗口::用途 purpose, const QString &archive, QWidget *parent)
    {
        口令窗口 window(purpose, archive, parent);
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.取出口令();
    }
};

} // namespace

// Members are built in the order written. formPrinter keeps a reference to files, so files has to
// stay above it.
struct QtPlatform::Parts
{
    QtMessageBoxes messages;
    QtFileDialogs files;
    QtFontDialog fonts;
    QtPrinterProvider printers;
    QtUrlOpener urls;
    SystemClock clock;
    QtFormPrinter formPrinter{files};
    QtPassphrasePrompt passphrases;
};

// The Platform is built from objects inside m_parts, so m_parts must be created first and
// destroyed last; the member order in the class ensures both. The list is positional and has to
// follow the order of Platform's members.
QtPlatform::QtPlatform()
    : m_parts(std::make_unique<Parts>()),
      m_platform(std::make_unique<Platform>(Platform{m_parts->messages, m_parts->files, m_parts->fonts,
                                                     m_parts->printers, m_parts->urls, m_parts->clock,
                                                     m_parts->formPrinter, m_parts->passphrases}))
{
}

// Defined here because deleting Parts needs its full definition, which the header does not have.
QtPlatform::~QtPlatform() = default;

} // namespace platform
