#pragma once

#include "app/main_window.h"
#include "app/window_openers.h"
#include "session/session.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <memory>

class QAction;

namespace testing_support {

// Openers that only note which window a command asked for, by the opener's name.
app::WindowOpeners recordingOpeners(QStringList &log);

// Triggers an entry the user could choose: false (and nothing run) when it is
// missing, disabled or hidden. Use as QVERIFY(choose(action)).
[[nodiscard]] bool choose(QAction *action);

// A main window over fresh data files in a folder of its own, with every seam
// faked and the windows that commands open recorded in `opened`.
class ShellFixture
{
public:
    // Windows a test opens for real: it replaces their recording openers.
    using RealWindows = std::function<void(app::WindowOpeners &)>;

    // With a server's address the register and the rest are that server's.
    explicit ShellFixture(store::AppSettings settings = {}, const RealWindows &realWindows = {},
                          const QString &serverUri = {});
    ~ShellFixture();

    bool ok() const { return m_ok; } // QVERIFY(fixture.ok()) first
    QString root() const { return m_dir.path(); }

    // The state right after a successful login of the given user.
    void logIn(const QString &name, const QString &type);
    // Where most tests begin: ok(), then logIn(). Use as QVERIFY(f.loggedIn()).
    [[nodiscard]] bool loggedIn(const QString &name = QStringLiteral("管理员"),
                                const QString &type = QStringLiteral("管理员"));

    QAction *toolbar(int index) const;
    QAction *menuItem(const QString &objectName) const;

    FakePlatform fake;
    FixtureStore store;
    QStringList opened;
    int programEnded = 0;
    std::unique_ptr<session::Session> context;
    std::unique_ptr<app::主窗口> window;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace testing_support
