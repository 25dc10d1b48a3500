// The report's two commands as a clerk reaches them from the main window.
#include "app/command_actions.h"
#include "app/main_window.h"
#include "audit/core/change_entries.h"
#include "printing/report_page_view.h"
#include "printing/report_preview_window.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "support/core/report_files.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;

namespace {

// Runs `steps` in the modal window of that name once it is up. Sets *ran when they have run.
void whenModalOpens(const QString &name, std::function<void(QWidget &)> steps, bool *ran)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    // The command under test opens its window modally and does not return until that window
    // closes, so this poll has to be armed before the command runs. Its ticks are delivered by the
    // modal window's own event loop.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, steps = std::move(steps), ran] {
        QWidget *window = QApplication::activeModalWidget();
        // No modal window yet, or one with another name: wait for the next tick.
        if (!window || window->objectName() != name)
            return;
        // Stopped before the steps, since simulated clicks and waits can process events and a
        // further tick would run the steps a second time. deleteLater, not delete, because the
        // timer's own slot is still running.
        poll->stop();
        poll->deleteLater();
        steps(*window);
        *ran = true;
    });
    poll->start();
}

void closePreview(QWidget &window)
{
    // Clicks the button the toolbar made for the action instead of triggering the action, so the
    // button must really be there.
    auto *toolbar = window.findChild<QToolBar *>(u"预览工具条"_s);
    QTest::mouseClick(toolbar->widgetForAction(window.findChild<QAction *>(u"关闭"_s)), Qt::LeftButton);
}

} // namespace

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolbarButtonPreviewsTheRegister();
    void navigationGoesOnFromTheShownRecord();
    void reportWhileAddingLeavesTheEntryAsItWas();
    void menuItemOpensTheReportSettings();

private:
    QAction *toolbar(app::工具条序号 entry) const { return m_window->actions().toolbarEntry(int(entry)); }
    QString shownNumber() const { return m_window->form().view().edit(u"出生证编号"_s)->text(); }

    // Declaration order matters: the session takes the folder's path and the fake platform, and
    // the window takes the session. Members are destroyed from the last up, so each goes before
    // what it was built on.
    testing_support::FakePlatform m_fake;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<app::主窗口> m_window;
};

void TestReportCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<session::Session>(m_dir->path(), m_fake.get(), audit::改动条目());
    QCOMPARE(testing_support::openDataFolder(*m_session), QString());
    // The demonstration record and four more.
    QVERIFY(testing_support::addBirths(m_session->engine, 4));
    m_window = std::make_unique<app::主窗口>(*m_session); // the real windows behind the commands
    // Stands in for the login dialog: the operator and the type are put in the session first, then
    // the window is told that the login succeeded.
    m_session->当前操作员 = u"超级用户"_s;
    m_session->当前操作员类型 = store::操作员类型::管理员;
    m_window->登录成功();
}

// Takes things down in the reverse order of init: window, open files, session, folder. The session
// is tested for null because init may have stopped early. The check on queued answers comes last,
// as a failing QVERIFY2 returns at once and would skip any teardown after it.
void TestReportCommands::cleanup()
{
    m_window.reset();
    if (m_session)
        m_session->engine.closeAll();
    m_session.reset();
    m_dir.reset();
    QVERIFY2(m_fake.allAnswersUsed(), "an answer the test queued was not asked for");
}

void TestReportCommands::toolbarButtonPreviewsTheRegister()
{
    bool ran = false;
    QString pages;
    whenModalOpens(
        u"打印预览窗口"_s,
        [&pages](QWidget &preview) {
            pages = preview.findChild<QLabel *>(u"总页数"_s)->text();
            closePreview(preview);
        },
        &ran);
    QVERIFY(choose(toolbar(app::工具条序号::报表打印预览)));
    QVERIFY(ran);
    QCOMPARE(pages, u" 共 1 页 "_s);
    QCOMPARE(m_session->登记.显示文件别名(), u"sj"_s);
}

void TestReportCommands::navigationGoesOnFromTheShownRecord()
{
    // From record 1, two steps forward reach record 3. The demonstration record comes first, so
    // added birth n sits at record n + 1 and record 3 shows R00002.
    QVERIFY(choose(toolbar(app::工具条序号::首记录)));
    QVERIFY(choose(toolbar(app::工具条序号::下一记录)));
    QVERIFY(choose(toolbar(app::工具条序号::下一记录)));
    QCOMPARE(shownNumber(), u"R00002"_s); // record 3
    bool ran = false;
    whenModalOpens(u"打印预览窗口"_s, closePreview, &ran);
    QVERIFY(choose(toolbar(app::工具条序号::报表打印预览)));
    QVERIFY(ran);
    QCOMPARE(m_session->登记.记录号(), 3);
    QCOMPARE(shownNumber(), u"R00002"_s);
    // The next step must lead to record 4, R00003; a report that left the file at its end or its
    // start would show another number here.
    QVERIFY(choose(toolbar(app::工具条序号::下一记录)));
    QCOMPARE(shownNumber(), u"R00003"_s);
}

void TestReportCommands::reportWhileAddingLeavesTheEntryAsItWas()
{
    QVERIFY(choose(toolbar(app::工具条序号::添加)));
    QVERIFY(m_session->登记.编辑状态() == session::EditMode::新增);
    QLineEdit *name = m_window->form().view().edit(u"新生儿姓名"_s);
    name->setFocus();
    QTest::keyClicks(name, u"Xiao Ming"_s);
    bool ran = false;
    whenModalOpens(u"打印预览窗口"_s, closePreview, &ran);
    QVERIFY(choose(toolbar(app::工具条序号::报表打印预览)));
    QVERIFY(ran);
    QVERIFY(m_session->登记.编辑状态() == session::EditMode::新增);
    QCOMPARE(name->text(), u"Xiao Ming"_s);
    // Nothing was added by looking; the record shown before adding is still the one to come back to.
    QCOMPARE(m_session->登记.记录数(), 5);
    QCOMPARE(m_session->登记.返回记录号(), 1);
}

void TestReportCommands::menuItemOpensTheReportSettings()
{
    bool ran = false;
    QString title;
    whenModalOpens(
        u"报表设置窗口"_s,
        [&title](QWidget &window) {
            title = window.findChild<QLineEdit *>(u"标题编辑框"_s)->text();
            // The title is read before this click, which ends the modal window and lets the menu
            // command return.
            QTest::mouseClick(window.findChild<QPushButton *>(u"按钮14"_s), Qt::LeftButton);
        },
        &ran);
    QVERIFY(choose(m_window->findChild<QAction *>(u"菜单报表参数设置"_s)));
    QVERIFY(ran);
    QCOMPARE(title, u"请在系统设置里设置"_s);
    QCOMPARE(m_session->登记.显示文件别名(), u"sj"_s);
}

QTEST_MAIN(TestReportCommands)
#include "test_report_commands.moc"
