#pragma once

#include "platform/platform.h"
#include "support/core/test_clock.h"
#include "support/gui/recording_printer.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <optional>

namespace testing_support {

// A shown box as a test states it. QCOMPARE(messages.boxes(), onlyBox(...))
// checks that exactly that one box was shown.
struct Box
{
    QString text;
    QString title; // empty: the program's default title
    platform::Icon icon = platform::Icon::None;

    friend bool operator==(const Box &, const Box &) = default;
};
char *toString(const Box &box); // for QCOMPARE's report
QList<Box> onlyBox(const QString &text, const QString &title, platform::Icon icon);

// Records every box shown; answers questions from a queue the test fills
// before the action (an empty queue answers with the box's default button).
class FakeMessageBoxes final : public platform::MessageBoxes
{
public:
    platform::Answer show(QWidget *parent, const platform::Message &message) override;

    void answerNext(platform::Answer answer) { m_answers.enqueue(answer); }
    bool allAnswersUsed() const { return m_answers.isEmpty(); }
    const QList<platform::Message> &shown() const { return m_shown; }
    QStringList texts() const;
    QList<Box> boxes() const;
    void clear() { m_shown.clear(); }

private:
    QQueue<platform::Answer> m_answers;
    QList<platform::Message> m_shown;
};

class FakeFileDialogs final : public platform::FileDialogs
{
public:
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &filter) override;
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &filter) override;
    QString folderName(QWidget *, const QString &caption, const QString &directory) override;

    void nextFileName(const QString &name) { m_names.enqueue(name); }
    bool allAnswersUsed() const { return m_names.isEmpty(); }
    QStringList captions;
    QStringList directories; // the folder or suggested file each dialog starts at
    QStringList filters;
    QStringList kinds; // "open", "save" or "folder", one per dialog shown

private:
    QQueue<QString> m_names;
};

class FakeFontDialog final : public platform::FontDialog
{
public:
    std::optional<QFont> chooseFont(QWidget *, const QFont &initial, const QString &title) override;
    void nextFont(std::optional<QFont> font) { m_fonts.enqueue(std::move(font)); }
    bool allAnswersUsed() const { return m_fonts.isEmpty(); }
    QList<QFont> initialFonts;
    QStringList titles;

private:
    QQueue<std::optional<QFont>> m_fonts;
};

// Sends every job to a PDF file instead of a printer. The dialog answers
// with the paper and orientation queued for it (none queued: what it opened
// with) and records both.
class FakePrinterProvider final : public platform::PrinterProvider
{
public:
    bool preparePrinter(QPrinter &printer, QWidget *parent) override;
    bool printerInstalled() const override { return installed; }
    void nextLayout(const QPageLayout &layout) { m_layouts.enqueue(layout); }
    bool allAnswersUsed() const { return m_layouts.isEmpty(); }

    QString outputFile;     // set by the test; empty: a file in the temp folder
    bool installed = false; // as on a machine with no print queue, whatever this machine has
    bool cancel = false;    // answer the print dialog with Cancel
    int jobs = 0;
    QList<QPageLayout> offered; // the paper and orientation each dialog opened with
    QList<QPageLayout> chosen;  // the paper and orientation each job left the dialog with

private:
    QQueue<QPageLayout> m_layouts;
};

class FakeUrlOpener final : public platform::UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Answers passphrase questions from a queue the test fills before the action
// (an empty queue cancels) and records each question: "new" for a new
// archive, else the archive's path.
class FakePassphrasePrompt final : public platform::PassphrasePrompt
{
public:
    std::optional<platform::口令> newPassphrase(QWidget *) override;
    std::optional<platform::口令> passphraseFor(QWidget *, const QString &archive) override;
    void answerNext(std::optional<QString> passphrase) { m_answers.enqueue(std::move(passphrase)); }
    bool allAnswersUsed() const { return m_answers.isEmpty(); }
    QStringList asked;

private:
    std::optional<platform::口令> next();
    QQueue<std::optional<QString>> m_answers;
};

// All seams as test doubles, ready to hand to the windows.
class FakePlatform
{
public:
    FakeMessageBoxes messages;
    FakeFileDialogs files;
    FakeFontDialog fonts;
    FakePrinterProvider printers;
    FakeUrlOpener urls;
    TestClock clock;
    RecordingPrinter formPrinter;
    FakePassphrasePrompt passphrases;

    platform::Platform get()
    {
        return platform::Platform{messages, files, fonts, printers, urls, clock, formPrinter, passphrases};
    }
    bool allAnswersUsed() const
    {
        return messages.allAnswersUsed() && files.allAnswersUsed() && fonts.allAnswersUsed() &&
               passphrases.allAnswersUsed() && formPrinter.allAnswersUsed() && printers.allAnswersUsed();
    }
};

} // namespace testing_support
