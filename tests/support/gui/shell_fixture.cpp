/*
 * Builds the main window over a temporary data folder, with openers that log a name in place of
 * the windows commands open. The constructor goes from folder to session, data files, openers and
 * window, and an early stop leaves m_ok false. loggedIn() checks that flag before logIn() uses the
 * context and window, which may be null after such a stop.
 */
#include "shell_fixture.h"

#include "app/command_actions.h"
#include "audit/core/change_entries.h"
#include "store/password_hash.h"
#include "support/gui/data_folder.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing_support {

app::WindowOpeners recordingOpeners(QStringList &log)
{
    // The name is copied into the opener but the log is held by reference, so the list must
    // outlive the openers.
    auto note = [&log](const QString &name) {
        return [&log, name](session::Session &, QWidget *) { log.append(name); };
    };
    app::WindowOpeners openers;
    openers.查询窗口 = note(u"查询窗口"_s);
    openers.打印当前证明 = note(u"打印当前证明"_s);
    openers.报表打印预览 = note(u"报表打印预览"_s);
    openers.默认模板窗口 = note(u"默认模板窗口"_s);
    openers.报表设置窗口 = note(u"报表设置窗口"_s);
    openers.用户设置窗口 = note(u"用户设置窗口"_s);
    openers.打印定位窗口 = note(u"打印定位窗口"_s);
    openers.打印机设置 = note(u"打印机设置"_s);
    openers.数据备份窗口 = note(u"数据备份窗口"_s);
    openers.数据恢复窗口 = note(u"数据恢复窗口"_s);
    openers.数据合并窗口 = note(u"数据合并窗口"_s);
    openers.自动备份设置窗口 = note(u"自动备份设置窗口"_s);
    openers.导出记录 = note(u"导出记录"_s);
    openers.数据检查窗口 = note(u"数据检查窗口"_s);
    openers.操作日志窗口 = note(u"操作日志窗口"_s);
    openers.统计分析窗口 = note(u"统计分析窗口"_s);
    openers.入库窗口 = note(u"入库窗口"_s);
    openers.废证登记窗口 = note(u"废证登记窗口"_s);
    openers.签发记录窗口 = note(u"签发记录窗口"_s);
    openers.对账窗口 = note(u"对账窗口"_s);
    return openers;
}

bool choose(QAction *action)
{
    if (!action || !action->isEnabled() || !action->isVisible())
        return false;
    // An action can be visible while the menu holding it is hidden. One hidden menu among its
    // owners is enough to refuse, even if a toolbar shows the action too.
    for (QObject *owner : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(owner); menu && !menu->menuAction()->isVisible())
            return false;
    action->trigger();
    return true;
}

ShellFixture::ShellFixture(store::AppSettings settings, const RealWindows &realWindows, const QString &serverUri)
{
    store::passwords::useFastCostForTests();
    if (!m_dir.isValid())
        return;
    context = std::make_unique<session::Session>(m_dir.path(), fake.get(), audit::改动条目(), std::move(settings));
    if (const QString failure = store.open(*context, serverUri); !failure.isEmpty()) {
        qWarning("%s", qPrintable(failure));
        return;
    }
    app::WindowOpeners openers = recordingOpeners(opened);
    // Runs after the recorders are in place, so a test replaces just the entries it names and the
    // rest keep logging.
    if (realWindows)
        realWindows(openers);
    window = std::make_unique<app::主窗口>(*context, openers);
    window->设置程序结束处理([this] { ++programEnded; });
    m_ok = true;
}

ShellFixture::~ShellFixture()
{
    // The window was built on *context, so it goes first; the files are closed next, before m_dir
    // removes the folder.
    window.reset();
    if (context)
        context->engine.closeAll();
    // Runs when the fixture goes out of scope, so a test whose own checks passed can still fail
    // here.
    if (!fake.allAnswersUsed())
        QTest::qFail("an answer queued for a box, dialog or font was never asked for", __FILE__, __LINE__);
}

void ShellFixture::logIn(const QString &name, const QString &type)
{
    // The window shares this context, so the operator and type must be in it before the window is
    // told of the login.
    context->当前操作员 = name;
    context->当前操作员类型 = store::操作员类型于(type);
    window->登录成功();
}

bool ShellFixture::loggedIn(const QString &name, const QString &type)
{
    if (!m_ok)
        return false;
    logIn(name, type);
    return true;
}

QAction *ShellFixture::toolbar(int index) const
{
    return window->actions().toolbarEntry(index);
}

QAction *ShellFixture::menuItem(const QString &objectName) const
{
    return window->findChild<QAction *>(objectName);
}

} // namespace testing_support
