/*
 * Gets the passphrase for an encrypted archive from the environment or, failing that, from one
 * line typed at the controlling terminal. Echo is off while the line is read and the earlier
 * terminal settings are put back afterwards.
 */
#include "app/console_passphrase.h"

#include <QDir>

#include <sodium.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace app {

std::optional<platform::口令> 终端口令(const QString &archive)
{
    // A variable that is set but empty counts too: the terminal is then not asked.
    if (qEnvironmentVariableIsSet(口令环境变量))
        return platform::口令::从文字(qEnvironmentVariable(口令环境变量));
    // The terminal itself, not stdin: the verdict may be piped away, and
    // the prompt must still reach the person typing.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    const QByteArray prompt =
        u"“%1”是加密的数据备份，请输入口令："_s.arg(QDir::toNativeSeparators(archive)).toLocal8Bit();
    ssize_t ignored = ::write(tty, prompt.constData(), size_t(prompt.size()));
    termios saved{};
    const bool hide = ::tcgetattr(tty, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    char line[1024];
    size_t length = 0;
    bool ended = false;
    // Only a line closed by Enter counts. After 1024 bytes without one, or when reading stops,
    // ended stays false and the result is nullopt, not a cut passphrase.
    while (length < sizeof line) {
        char c = 0;
        if (::read(tty, &c, 1) != 1)
            break;
        if (c == '\n' || c == '\r') {
            ended = true;
            break;
        }
        line[length++] = c;
    }
    if (hide)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    // With echo off the clerk's Enter moved no cursor, so the line break is written here.
    ignored = ::write(tty, "\n", 1);
    (void)ignored;
    ::close(tty);
    std::optional<platform::口令> passphrase;
    if (ended)
        passphrase = platform::口令::从文字(QString::fromLocal8Bit(line, qsizetype(length)));
    // A plain memset of a buffer about to go out of scope may be optimised away; sodium_memzero is
    // not.
    sodium_memzero(line, sizeof line);
    return passphrase;
}

} // namespace app
