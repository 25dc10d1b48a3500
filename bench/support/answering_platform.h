#pragma once

#include "platform/platform.h"
#include "platform/qt_platform.h"

#include <QStringList>

namespace bench {

// The program's own seams, except that a clerk who always goes ahead sits at
// them: every box is answered at once (Yes where it asks, else its default)
// and its text kept, and every file dialog is given the path set beforehand.
// Header only: for benchmarks that link the windows.
class AnsweringPlatform
{
public:
    AnsweringPlatform()
        : m_platform{m_messages,      m_files,          m_qt.get().fonts,       m_qt.get().printers,
                     m_qt.get().urls, m_qt.get().clock, m_qt.get().formPrinter, m_qt.get().passphrases}
    {
    }
    platform::Platform &get() { return m_platform; }
    // What the next file dialog is answered with.
    void answerFilesWith(const QString &path) { m_files.path = path; }
    const QStringList &texts() const { return m_messages.texts; }

private:
    struct Messages : platform::MessageBoxes
    {
        platform::Answer show(QWidget *, const platform::Message &message) override
        {
            texts << message.text;
            return message.buttons.contains(platform::Answer::Yes) ? platform::Answer::Yes : message.defaultButton;
        }
        QStringList texts;
    };
    struct Files : platform::FileDialogs
    {
        QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
        QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
        QString folderName(QWidget *, const QString &, const QString &) override { return path; }
        QString path;
    };

    platform::QtPlatform m_qt;
    Messages m_messages;
    Files m_files;
    platform::Platform m_platform;
};

} // namespace bench
