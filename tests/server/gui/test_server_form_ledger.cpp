// The blank-form ledger of a register on the server, as clerks at two
// workstations print: a form one of them printed on is never recorded as
// issued to the other's record too.
#include "server/throwaway_database.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include "app/command_actions.h"
#include "app/main_window.h"
#include "ledger/core/ledger_entries.h"
#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using testing_support::CertificatePrintFixture;
using testing_support::choose;

namespace {

void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QStringList issues(ThrowawayDatabase &database)
{
    QStringList rows;
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    const server::PgResult r =
        connection->exec("SELECT serial || ' ' || record_id || ' ' || operator FROM ledger_issues ORDER BY id");
    for (int row = 0; row < r.rows(); ++row)
        rows << r.text(row, 0);
    return rows;
}

} // namespace

class TestServerFormLedger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThrowawayDatabase probe;
        QVERIFY2(!probe.uri().isEmpty(), qPrintable(probe.error()));
    }

    void aSecondWorkstationIsRefusedTheSameSerial()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        CertificatePrintFixture one(database.uri());
        CertificatePrintFixture two(database.uri());
        QVERIFY(one.loggedIn());
        QVERIFY(two.loggedIn());
        QVERIFY(one.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));

        ledger::入库批次 batch;
        batch.日期 = QDate(2026, 3, 1);
        batch.来源 = u"省卫生健康委员会"_s;
        batch.前缀 = u"Q"_s;
        batch.位数 = 9;
        batch.起号 = 440000001;
        batch.止号 = 440000100;
        batch.张数 = 100;
        QCOMPARE(session::证件台账(*one.session).入库(batch), QString());
        // The other workstation keeps the same ledger: nothing of it is its own.
        QVERIFY(session::证件台账(*two.session).已启用());

        retype(one.edit(u"出生证编号"_s), u"Q440000001"_s);
        QVERIFY(choose(one.window->actions().item(app::命令号::保存)));
        QVERIFY(choose(one.打印()));
        QCOMPARE(issues(database), QStringList{u"Q440000001 1 超级用户"_s});

        // The second clerk has another certificate on the very same form and,
        // told it was issued, prints all the same.
        QVERIFY(two.addRecord({{u"新生儿姓名"_s, u"刘洋"_s}, {u"出生证编号"_s, u"Q440000001"_s}}));
        QVERIFY(choose(two.window->actions().toolbarEntry(app::工具条序号::尾记录)));
        QCOMPARE(two.edit(u"新生儿姓名"_s)->text(), u"刘洋"_s);
        two.platform.messages.answerNext(Answer::Yes);
        QVERIFY(choose(two.打印()));
        const QStringList boxes = two.platform.messages.texts();
        QVERIFY2(boxes.first().contains(u"出生证编号Q440000001已于"_s), qPrintable(boxes.join(u'|')));
        QVERIFY2(boxes.last().contains(u"证件Q440000001已经签发过，同一张证件不能签发两次！"_s),
                 qPrintable(boxes.join(u'|')));
        QCOMPARE(issues(database), QStringList{u"Q440000001 1 超级用户"_s});
    }
};

QTEST_MAIN(TestServerFormLedger)
#include "test_server_form_ledger.moc"
