#pragma once

#include "platform/platform.h"
#include "session/session.h"
#include "support/core/test_clock.h"

#include <QFont>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A session over first-run data files in a folder of its own, for tests of
// the rules below the windows. Nothing modal may happen here: every seam but
// the clock refuses.
class SessionFixture
{
public:
    SessionFixture();
    ~SessionFixture();

    bool ok() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // The session reads this same clock, so setting or advancing it here changes the time the
    // session sees.
    TestClock clock;
    // Stays null when the temporary folder fails, so it must not be used before ok() has returned
    // true.
    std::unique_ptr<session::Session> session;

private:
    struct NoMessages final : platform::MessageBoxes
    {
        // No is the answer whatever default button the message names, so code that asks before
        // acting takes its No path.
        platform::Answer show(QWidget *, const platform::Message &) override { return platform::Answer::No; }
    };
    struct NoFiles final : platform::FileDialogs
    {
        // An empty name is also what Qt's own file dialogs return when the user cancels.
        QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
        QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
        QString folderName(QWidget *, const QString &, const QString &) override { return {}; }
    };
    struct NoFonts final : platform::FontDialog
    {
        std::optional<QFont> chooseFont(QWidget *, const QFont &, const QString &) override { return std::nullopt; }
    };
    struct NoPrinter final : platform::PrinterProvider
    {
        bool preparePrinter(QPrinter &, QWidget *) override { return false; }
        bool printerInstalled() const override { return false; }
    };
    struct NoBrowser final : platform::UrlOpener
    {
        bool open(const QUrl &) override { return false; }
    };
    struct NoFormPrinter final : platform::Printer
    {
        bool printerInstalled() const override { return false; }
        std::optional<platform::FormPaper> choosePaper(QWidget *, const platform::FormPaper &, int) override
        {
            return std::nullopt;
        }
        std::optional<platform::FormSheet> sheet(const platform::FormPaper &, int) override { return std::nullopt; }
        void setJobStatus(const QString &) override {}
        // No document ever starts, so the writing calls have nothing to do and endDocument() has
        // no success to report.
        Start startDocument(const platform::FormPaper &, int, QWidget *) override { return Start::Cancelled; }
        void setFontSize(int) override {}
        void writeText(int, int, const QString &) override {}
        bool endDocument() override { return false; }
        QString pdfFile() const override { return {}; }
        QString failure() const override { return {}; }
    };

    struct NoPassphrases final : platform::PassphrasePrompt
    {
        std::optional<platform::口令> newPassphrase(QWidget *) override { return std::nullopt; }
        std::optional<platform::口令> passphraseFor(QWidget *, const QString &) override { return std::nullopt; }
    };

    QTemporaryDir m_dir;
    NoMessages m_messages;
    NoFiles m_files;
    NoFonts m_fonts;
    NoPrinter m_printer;
    NoBrowser m_browser;
    NoFormPrinter m_formPrinter;
    NoPassphrases m_passphrases;
    // Empty means ready; ok() is derived from this text alone.
    QString m_failure;
};

} // namespace testing_support
