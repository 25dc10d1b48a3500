// The program over a register kept on a database server, as clerks at two
// workstations use it: what one saves the other sees, what one changed the
// other cannot overwrite unseen, and a server that goes away loses nothing.
#include "server/throwaway_database.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/record_form_fixture.h"

#include "app/startup.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "server/server_audit.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "session/session.h"
#include "store/schema.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::RecordFormFixture;

namespace {

// Another workstation on the same register, working through its own connection.
struct OtherWorkstation
{
    explicit OtherWorkstation(ThrowawayDatabase &database, const QString &clerk)
    {
        QString error;
        std::shared_ptr<server::PgConnection> connection = database.connect();
        if (connection)
            records = server::ServerRegister::open(connection, u"sj"_s, &error);
        if (records)
            records->setClerk(clerk);
    }
    std::unique_ptr<server::ServerRegister> records;
};

QVariantList only(const QVariantMap &byField)
{
    const store::FieldList fields = store::schema::证明字段();
    QVariantList values(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        values[i] = byField.value(fields.at(i).name);
    return values;
}

// What the server holds, read afresh as a third workstation would.
QString storedText(ThrowawayDatabase &database, int recordNumber, const QString &field)
{
    OtherWorkstation reader(database, u"读者"_s);
    return reader.records ? reader.records->readAt(recordNumber, field).toString() : QString();
}

int storedCount(ThrowawayDatabase &database)
{
    OtherWorkstation reader(database, u"读者"_s);
    return reader.records ? reader.records->recordCount() : -1;
}

QStringList trailEvents(ThrowawayDatabase &database)
{
    QStringList events;
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    const server::PgResult rows = connection->exec("SELECT event, operator FROM audit_entries ORDER BY seq");
    for (int row = 0; row < rows.rows(); ++row)
        events << rows.text(row, 0) + u'/' + rows.text(row, 1);
    return events;
}

QStringList boxesOf(const RecordFormFixture &f)
{
    return f.platform.messages.texts();
}

int listRows(const RecordFormFixture &f)
{
    return f.form->view().超级列表框1->model()->rowCount();
}

void clickRow(RecordFormFixture &f, int row)
{
    QTreeView *list = f.form->view().超级列表框1;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCoreApplication::processEvents();
}

// Runs the event loop until every one of ids has been heard of.
bool heardOf(QSignalSpy &heard, const QSet<qint64> &ids)
{
    QSet<qint64> named;
    for (;;) {
        for (const QList<QVariant> &signal : std::as_const(heard))
            named += signal.at(1).value<QSet<qint64>>();
        heard.clear();
        if (named.contains(ids))
            return true;
        if (!heard.wait(5000))
            return false;
    }
}

// A cluster of the test's own, which it may stop and start again.
class OwnCluster
{
public:
    OwnCluster() { m_ok = script({u"start"_s}); }
    ~OwnCluster() { script({u"stop"_s}); }
    bool ok() const { return m_ok; }
    QString uri() const
    {
        QFile file(m_state.filePath(u"uri"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    bool pause() { return script({u"pause"_s}); }
    bool resume() { return script({u"resume"_s}); }

private:
    bool script(const QStringList &action)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(XIUHE_PG_CLUSTER), action + QStringList{m_state.path()});
        return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    QTemporaryDir m_state;
    bool m_ok = false;
};

} // namespace

class TestServerSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startRefusedWithTheServersAddress_data();
    void startRefusedWithTheServersAddress();
    void clerksWorkReachesTheServerWithItsTrail();
    void saveOverAnotherWorkstationsChangeIsRefusedAndTypingKept();
    void changeToARecordJustAddedIsCheckedAgainstWhatWasStored();
    void anotherWorkstationsAddShowsWithoutBeingAsked();
    void changeElsewhereNeverReplacesWhatIsBeingTyped();
    void recordDeletedElsewhereIsNeverReplacedByTheNext();
    void othersAddsDeletesAndChangesKeepTheListOnTheShownRecord();
    void serverStoppedMidSessionLosesNothing();
    void killedWorkstationLeavesNoChangeWithoutItsEntry();
};

void TestServerSession::initTestCase()
{
    ThrowawayDatabase probe;
    QVERIFY2(!probe.uri().isEmpty(), qPrintable(probe.error()));
}

void TestServerSession::startRefusedWithTheServersAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected"); // part of the message

    QTest::newRow("no server there") << u"postgresql://xiuhe@127.0.0.1:1/ward"_s << u"127.0.0.1:1/ward"_s;
    QTest::newRow("password in the address")
        << u"postgresql://xiuhe:secret@127.0.0.1:1/ward"_s << u"密码不能写在地址里"_s;
    QTest::newRow("no register on it") << QString() << u"还没有登记册"_s;
}

void TestServerSession::startRefusedWithTheServersAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    ThrowawayDatabase empty; // reachable, but nobody set it up
    if (address.isEmpty())
        address = empty.uri();
    testing_support::FakePlatform fake;
    QTemporaryDir dir;
    QStringList lines;
    int logins = 0;
    app::StartupHooks hooks;
    hooks.login = [&](session::Session &, QWidget *) { return ++logins, false; };
    hooks.errorLine = [&](const QString &line) { lines << line; };

    QCOMPARE(app::runProgram(fake.get(), dir.path(), hooks, address), 1);
    QCOMPARE(logins, 0);
    QCOMPARE(fake.messages.shown().size(), 1);
    const platform::Message &box = fake.messages.shown().first();
    QCOMPARE(box.title, u"错误"_s);
    QCOMPARE(box.icon, Icon::Error);
    QVERIFY2(box.text.contains(expected), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(u"程序现在退出。"_s), qPrintable(box.text));
    QVERIFY(!box.text.contains(u"secret"_s));
    QCOMPARE(lines.size(), 1);
    // Nothing of the data folder was made in the server's place.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"data/sj.kx"_s)));
}

void TestServerSession::clerksWorkReachesTheServerWithItsTrail()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));

    f.命令(u"添加"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"刘洋"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    f.命令(u"保存"_s);
    QVERIFY2(boxesOf(f).isEmpty(), qPrintable(boxesOf(f).join(u'|')));
    QCOMPARE(f.counter, u" 记录数：2/2"_s);
    QCOMPARE(storedCount(database), 2);
    QCOMPARE(storedText(database, 2, u"新生儿姓名"_s), u"刘洋"_s);

    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.命令(u"保存"_s);
    QCOMPARE(boxesOf(f), QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(database, 2, u"体重"_s), u"3333"_s);

    f.platform.messages.answerNext(platform::Answer::Yes);
    f.命令(u"删除"_s);
    QCOMPARE(storedCount(database), 1);

    // Every change carries its entry, written by whoever made it, in one chain.
    QCOMPARE(trailEvents(database),
             (QStringList{u"新增记录/普通用户"_s, u"修改记录/普通用户"_s, u"删除记录/普通用户"_s}));
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    const store::audit::ChainCheck check = server::trail::verifyChain(*connection);
    QVERIFY2(check.intact, qPrintable(check.why));
    QCOMPARE(check.entries, 3);
    // The server refuses to change an entry, whoever asks.
    QVERIFY(!connection->exec("UPDATE audit_entries SET operator = 'x' WHERE seq = 1").ok());
}

void TestServerSession::saveOverAnotherWorkstationsChangeIsRefusedAndTypingKept()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    QVERIFY(f.loggedIn());
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);

    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    other.records->first();
    QString error;
    QVERIFY2(other.records->write(only({{u"体重"_s, u"2900"_s}}), &error, nullptr), qPrintable(error));
    // Heard first, as a clerk's workstation hears it before the clerk saves:
    // the list and the save's own checks read the record again meanwhile,
    // and still the save is checked against what the form showed.
    QVERIFY(heard.wait(5000));

    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message box = f.platform.messages.shown().first();
    QCOMPARE(box.icon, Icon::Error);
    QVERIFY2(box.text.startsWith(u"修改记录失败！"_s) && box.text.contains(u"“李护士”"_s), qPrintable(box.text));
    // Nothing of the clerk's typing is lost, and the other's change stands.
    QCOMPARE(f.edit(u"体重"_s)->text(), u"3333"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(storedText(database, 1, u"体重"_s), u"2900"_s);

    // 还原 reads the record as it now stands; a change made after that goes through.
    f.platform.messages.clear();
    f.命令(u"还原"_s);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"2900"_s);
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.命令(u"保存"_s);
    QCOMPARE(boxesOf(f), QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(database, 1, u"体重"_s), u"3333"_s);
}

// A record added here and changed here without moving away: another
// workstation's change in between is never silently undone by the second save.
void TestServerSession::changeToARecordJustAddedIsCheckedAgainstWhatWasStored()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    QVERIFY(f.loggedIn());

    f.命令(u"添加"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"刘洋"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    f.命令(u"保存"_s);
    QVERIFY2(f.platform.messages.shown().isEmpty(), qPrintable(boxesOf(f).join(u'|')));
    QCOMPARE(storedCount(database), 2);
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);

    // The clerk goes on with the record just saved while the other changes it.
    f.命令(u"修改"_s);
    f.edit(u"母亲姓名"_s)->setText(u"赵敏"_s);
    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    other.records->last();
    QString error;
    QVERIFY2(other.records->write(only({{u"体重"_s, u"2900"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY(heard.wait(5000));

    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message box = f.platform.messages.shown().first();
    QVERIFY2(box.text.startsWith(u"修改记录失败！"_s) && box.text.contains(u"“李护士”"_s), qPrintable(box.text));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(storedText(database, 2, u"体重"_s), u"2900"_s);
    QCOMPARE(storedText(database, 2, u"母亲姓名"_s), QString());
    QCOMPARE(trailEvents(database).count(u"修改记录/超级用户"_s), 0);
}

void TestServerSession::anotherWorkstationsAddShowsWithoutBeingAsked()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    QVERIFY(f.loggedIn());
    QCOMPARE(f.counter, u" 记录数：1/1"_s);
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);

    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    QString error;
    QVERIFY2(other.records->add(only({{u"新生儿姓名"_s, u"二号"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY2(other.records->add(only({{u"新生儿姓名"_s, u"三号"_s}}), &error, nullptr), qPrintable(error));
    // Announced by the server when the adds commit; nothing here asked.
    QVERIFY(heard.wait(5000));
    QCOMPARE(f.counter, u" 记录数：1/3"_s);
    QCOMPARE(f.form->view().提示3->text(), u"共有3条记录！"_s);
    QCOMPARE(listRows(f), 3);

    // A workstation's own saves are not announced back to it: what it hears
    // next is the other's add alone, though its own change came first.
    heard.clear();
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3100"_s);
    f.命令(u"保存"_s);
    const qint64 own = f.context->engine.file(u"sj"_s).recordId();
    QVERIFY2(other.records->add(only({{u"新生儿姓名"_s, u"四号"_s}}), &error, nullptr), qPrintable(error));
    const qint64 others = other.records->recordId();
    QVERIFY(heard.wait(5000));
    QCOMPARE(heard.first().at(1).value<QSet<qint64>>(), QSet<qint64>{others});
    QVERIFY(own != others);
}

void TestServerSession::changeElsewhereNeverReplacesWhatIsBeingTyped()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    QVERIFY(f.loggedIn());
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);

    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"正在输入"_s);
    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    other.records->first();
    QString error;
    QVERIFY2(other.records->write(only({{u"新生儿姓名"_s, u"别处改的"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY(heard.wait(5000));
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"正在输入"_s);
    QCOMPARE(f.form->view().提示3->text(), u"本记录已在别处修改！"_s);

    // Browsing, the form shows the change as soon as it is heard.
    f.命令(u"还原"_s);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"别处改的"_s);
    QVERIFY2(other.records->write(only({{u"新生儿姓名"_s, u"又改了"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY(heard.wait(5000));
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"又改了"_s);
}

void TestServerSession::recordDeletedElsewhereIsNeverReplacedByTheNext()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);
    f.context->登记.移到(2);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"二号"_s);

    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    other.records->moveTo(2);
    other.records->deleteCurrent();
    QString error;
    QVERIFY2(other.records->purge(&error, nullptr), qPrintable(error));
    QVERIFY(heard.wait(5000));
    QCOMPARE(f.form->view().提示3->text(), u"本记录已在别处修改！"_s);

    // The save is refused: the typing was for the record that went, not for
    // the one that now stands in its place.
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.shown().size(), 1);
    QVERIFY2(f.platform.messages.texts().first().contains(u"已在其他工作站删除"_s),
             qPrintable(f.platform.messages.texts().first()));
    QCOMPARE(f.edit(u"体重"_s)->text(), u"3333"_s);
    OtherWorkstation reader(database, u"读者"_s);
    QCOMPARE(reader.records->recordCount(), 2);
    QCOMPARE(reader.records->readAt(2, u"新生儿姓名"_s).toString(), u"三号"_s);
    QVERIFY(reader.records->readAt(2, u"体重"_s).toString() != u"3333"_s);

    // 还原 shows the record now there, and the label settles.
    f.命令(u"还原"_s);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"三号"_s);
    QCOMPARE(f.form->view().提示3->text(), u"共有2条记录！"_s);
}

void TestServerSession::othersAddsDeletesAndChangesKeepTheListOnTheShownRecord()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    RecordFormFixture f(database.uri());
    f.addNamed({u"二号"_s, u"三号"_s, u"四号"_s, u"五号"_s});
    QVERIFY(f.loggedIn());
    OtherWorkstation other(database, u"李护士"_s);
    QVERIFY(other.records);
    QTreeView *list = f.form->view().超级列表框1;
    clickRow(f, 2);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"三号"_s);
    QCOMPARE(f.counter, u" 记录数：3/5"_s);

    // One before the shown record goes, one comes at the end, and the shown
    // one is changed, all at the other workstation.
    QSignalSpy heard(f.context->服务器.get(), &server::ServerLink::changedElsewhere);
    QString error;
    other.records->first();
    const qint64 first = other.records->recordId();
    other.records->deleteCurrent();
    QVERIFY2(other.records->purge(&error, nullptr), qPrintable(error));
    QVERIFY2(other.records->add(only({{u"新生儿姓名"_s, u"六号"_s}}), &error, nullptr), qPrintable(error));
    const qint64 added = other.records->recordId();
    other.records->moveTo(2);
    const qint64 shown = other.records->recordId();
    QCOMPARE(other.records->currentRow().text(u"新生儿姓名"_s), u"三号"_s);
    QVERIFY2(other.records->write(only({{u"新生儿姓名"_s, u"叁号"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY(heardOf(heard, {first, added, shown}));

    // The same record, now second of five, shown as it now stands, and the
    // list's current row on it.
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"叁号"_s);
    QCOMPARE(f.counter, u" 记录数：2/5"_s);
    QCOMPARE(listRows(f), 5);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(list->currentIndex().data().toString(), u"叁号"_s);
    QCOMPARE(list->model()->index(0, 0).data().toString(), u"二号"_s);
    QCOMPARE(list->model()->index(4, 0).data().toString(), u"六号"_s);

    // The clerk goes on from there, as the list now stands.
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3210"_s);
    f.命令(u"保存"_s);
    QCOMPARE(boxesOf(f), QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(database, 2, u"体重"_s), u"3210"_s);
    QCOMPARE(storedText(database, 2, u"新生儿姓名"_s), u"叁号"_s);
}

void TestServerSession::serverStoppedMidSessionLosesNothing()
{
    OwnCluster cluster;
    QVERIFY(cluster.ok());
    {
        QString error;
        const std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(cluster.uri(), &error);
        QVERIFY2(connection, qPrintable(error));
        QVERIFY2(server::schema::initialise(*connection, u"kite"_s, &error), qPrintable(error));
    }
    RecordFormFixture f(cluster.uri());
    QVERIFY2(f.loggedIn(), qPrintable(f.failure()));
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3100"_s);
    f.命令(u"保存"_s);
    QCOMPARE(boxesOf(f), QStringList{u"修改成功！"_s});
    f.platform.messages.clear();

    server::ServerLink &link = *f.context->服务器;
    QSignalSpy lost(&link, &server::ServerLink::connectionLost);
    QSignalSpy back(&link, &server::ServerLink::reconnected);
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3222"_s);
    QVERIFY(cluster.pause());
    QVERIFY(lost.count() == 1 || lost.wait(10'000));
    QVERIFY2(lost.first().first().toString().contains(u"连接中断"_s), qPrintable(lost.first().first().toString()));

    // A save while the server is away fails whole, and the typing stays. The
    // shared ledger could not check the form's number, and the clerk is told
    // before saving.
    f.platform.messages.answerNext(platform::Answer::Yes);
    f.命令(u"保存"_s);
    QVERIFY(!boxesOf(f).isEmpty());
    QVERIFY2(boxesOf(f).first().contains(u"没有按台账核对"_s), qPrintable(boxesOf(f).join(u'|')));
    QVERIFY2(boxesOf(f).last().startsWith(u"修改记录失败！"_s), qPrintable(boxesOf(f).join(u'|')));
    QCOMPARE(f.edit(u"体重"_s)->text(), u"3222"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);

    QVERIFY(cluster.resume());
    QVERIFY(back.count() == 1 || back.wait(15'000));
    f.platform.messages.clear();
    f.命令(u"保存"_s);
    QCOMPARE(boxesOf(f), QStringList{u"修改成功！"_s});
    QString error;
    std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(cluster.uri(), &error);
    QVERIFY2(connection, qPrintable(error));
    auto records = server::ServerRegister::open(connection, u"sj"_s, &error);
    QVERIFY2(records, qPrintable(error));
    QCOMPARE(records->readAt(1, u"体重"_s).toString(), u"3222"_s);
}

void TestServerSession::killedWorkstationLeavesNoChangeWithoutItsEntry()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    for (int trial = 0; trial < 5; ++trial) {
        QProcess adder;
        adder.start(QStringLiteral(XIUHE_SERVER_ADDER),
                    {database.uri(), u"1000000"_s, u"甲%1"_s.arg(trial), u"audited"_s});
        QVERIFY(adder.waitForStarted());
        // Killed somewhere in the middle of its adds, at a different point each time.
        for (int lines = 0; lines < 1 + trial * 3; ++lines)
            QVERIFY(adder.waitForReadyRead(20'000) && adder.readLine().startsWith("added "));
        adder.kill();
        QVERIFY(adder.waitForFinished());
    }
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    const server::PgResult counts =
        connection->exec("SELECT (SELECT count(*) FROM register_records WHERE changed_by LIKE '甲%'), "
                         "(SELECT count(*) FROM audit_entries WHERE event = '新增记录' AND operator LIKE '甲%')");
    QVERIFY(counts.ok());
    QVERIFY(counts.int64(0, 0) >= 10);
    QCOMPARE(counts.int64(0, 0), counts.int64(0, 1));
    const store::audit::ChainCheck check = server::trail::verifyChain(*connection);
    QVERIFY2(check.intact, qPrintable(check.why));
}

QTEST_MAIN(TestServerSession)
#include "test_server_session.moc"
