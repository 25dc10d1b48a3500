/*
 * Implements the scripted dialogs and printer that GUI tests hand to the program. Each double
 * records what it was asked and then takes the next answer from a queue the test filled
 * beforehand. An empty queue never blocks: it yields a default button, a cancelled dialog or the
 * unchanged page layout. Recorded calls stay in order, so a test can compare them with what it
 * expected.
 */
#include "fake_platform.h"

#include <QDir>
#include <QPrinter>

namespace testing_support {

char *toString(const Box &box)
{
    // UTF-8 rather than QTest's escapes, so a failure shows the Chinese as written.
    const QString text = QStringLiteral("“%1”, title “%2”, icon %3").arg(box.text, box.title).arg(int(box.icon));
    // QTest frees the returned text with delete[], which is why it is copied with qstrdup.
    return qstrdup(text.toUtf8().constData());
}

QList<Box> onlyBox(const QString &text, const QString &title, platform::Icon icon)
{
    return {Box{text, title, icon}};
}

platform::Answer FakeMessageBoxes::show(QWidget *, const platform::Message &message)
{
    m_shown.append(message);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // An unexpected box does not stop the test here, but it is already in m_shown and so appears
    // in boxes().
    return message.defaultButton;
}

QStringList FakeMessageBoxes::texts() const
{
    QStringList result;
    for (const auto &message : m_shown)
        result.append(message.text);
    return result;
}

QList<Box> FakeMessageBoxes::boxes() const
{
    QList<Box> result;
    for (const auto &message : m_shown)
        result.append(Box{message.text, message.title, message.icon});
    return result;
}

QString FakeFileDialogs::openFileName(QWidget *, const QString &caption, const QString &directory,
                                      const QString &filter)
{
    kinds.append(QStringLiteral("open"));
    captions.append(caption);
    directories.append(directory);
    filters.append(filter);
    // Open, save and folder dialogs share this one queue, so names must be queued in the order the
    // dialogs will appear.
    return m_names.isEmpty() ? QString() : m_names.dequeue();
}

QString FakeFileDialogs::saveFileName(QWidget *, const QString &caption, const QString &directory,
                                      const QString &filter)
{
    kinds.append(QStringLiteral("save"));
    captions.append(caption);
    directories.append(directory);
    filters.append(filter);
    return m_names.isEmpty() ? QString() : m_names.dequeue();
}

QString FakeFileDialogs::folderName(QWidget *, const QString &caption, const QString &directory)
{
    kinds.append(QStringLiteral("folder"));
    captions.append(caption);
    directories.append(directory);
    // A folder dialog has no filter; the empty entry keeps the four lists the same length, so one
    // index describes one dialog.
    filters.append(QString());
    return m_names.isEmpty() ? QString() : m_names.dequeue();
}

std::optional<QFont> FakeFontDialog::chooseFont(QWidget *, const QFont &initial, const QString &title)
{
    initialFonts.append(initial);
    titles.append(title);
    return m_fonts.isEmpty() ? std::nullopt : m_fonts.dequeue();
}

bool FakePrinterProvider::preparePrinter(QPrinter &printer, QWidget *)
{
    // Recorded before the cancel check: a cancelled dialog adds to offered but not to jobs or
    // chosen.
    offered.append(printer.pageLayout());
    if (cancel)
        return false;
    ++jobs;
    // Read before the switch to PDF and set again after it, so the job keeps the offered paper
    // unless the test queued another.
    const QPageLayout layout = printer.pageLayout();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(outputFile.isEmpty() ? QDir::temp().filePath(QStringLiteral("xiuhe-test-print.pdf"))
                                                   : outputFile);
    printer.setPageLayout(m_layouts.isEmpty() ? layout : m_layouts.dequeue());
    chosen.append(printer.pageLayout());
    return true;
}

} // namespace testing_support

namespace testing_support {

std::optional<platform::口令> FakePassphrasePrompt::next()
{
    if (m_answers.isEmpty())
        return std::nullopt;
    const std::optional<QString> answer = m_answers.dequeue();
    // A queued nullopt cancels just as an empty queue does, but it uses up an entry; a queued
    // empty string goes on to 从文字().
    if (!answer)
        return std::nullopt;
    return platform::口令::从文字(*answer);
}

std::optional<platform::口令> FakePassphrasePrompt::newPassphrase(QWidget *)
{
    asked.append(QStringLiteral("new"));
    return next();
}

std::optional<platform::口令> FakePassphrasePrompt::passphraseFor(QWidget *, const QString &archive)
{
    asked.append(archive);
    return next();
}

} // namespace testing_support
