/*
 * Lets one register change records and another catch up from the announcements alone. m_other
 * makes the changes, m_listener hears them, hear() gathers them into a HeardChanges, and m_mine
 * takes that in through learn(). The tests then compare the names in order, the place of the
 * cursor and whether a save still goes through. A second test announces things that name no
 * record, which must lead to a full reload.
 */
#include "server/change_listener.h"
#include "server/heard_changes.h"
#include "server/server_register.h"
#include "throwaway_database.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using server::ChangeListener;
using server::ServerRegister;

namespace {

// A row with the name as its one set value; the others stay invalid QVariants. The list is as long
// as the register's field list, and the position is looked up, so the order of the fields does not
// matter here.
QVariantList named(const ServerRegister &records, const QString &name)
{
    QVariantList values(records.fields().size());
    values[records.fieldPosition(u"新生儿姓名"_s)] = name;
    return values;
}

// Reads by record number and leaves the cursor alone. The tests look at the cursor after calling
// this, so a version that moved through the records would spoil their checks.
QStringList names(const ServerRegister &records)
{
    QStringList result;
    for (int number = 1; number <= records.recordCount(); ++number)
        result << records.readAt(number, u"新生儿姓名"_s).toString();
    return result;
}

} // namespace

// What another workstation announces, a register takes in where it names
// records, without reading every id again; and reads the whole register anew
// when an announcement cannot be taken in so.
class TestHeardChanges : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row, so each row starts from the same five
    // records in a database of its own.
    void init();
    void cleanup();
    void othersChangesAreTakenInPlace_data();
    void othersChangesAreTakenInPlace();
    void announcementNamingNoRecordReloadsTheWholeRegister_data();
    void announcementNamingNoRecordReloadsTheWholeRegister();

private:
    // Runs the event loop until the listener has heard count announcements,
    // gathering them as the workstation does.
    bool hear(int count, server::HeardChanges *changes);

    std::unique_ptr<ThrowawayDatabase> m_database;
    std::unique_ptr<ChangeListener> m_listener;
    std::unique_ptr<ServerRegister> m_mine;
    std::unique_ptr<ServerRegister> m_other;
};

void TestHeardChanges::init()
{
    m_database = std::make_unique<ThrowawayDatabase>();
    QVERIFY2(m_database->initialise(), qPrintable(m_database->error()));
    QString error;
    // The listener is opened before the first change, because PostgreSQL delivers a notification
    // only to sessions already listening when it is sent.
    m_listener = ChangeListener::open(m_database->uri(), &error);
    QVERIFY2(m_listener, qPrintable(error));
    m_other = ServerRegister::open(m_database->connect(), u"sj"_s, &error);
    QVERIFY2(m_other, qPrintable(error));
    // Five records: the first-run one and four more.
    for (const QString &name : {u"二"_s, u"三"_s, u"四"_s, u"五"_s})
        QVERIFY2(m_other->add(named(*m_other, name), &error, nullptr), qPrintable(error));
    // The first-run record is renamed rather than added, which gives the list 一 to 五 with record
    // numbers 1 to 5.
    m_other->first();
    QVERIFY2(m_other->write(named(*m_other, u"一"_s), &error, nullptr), qPrintable(error));
    m_mine = ServerRegister::open(m_database->connect(), u"sj"_s, &error);
    QVERIFY2(m_mine, qPrintable(error));
    QCOMPARE(names(*m_mine), (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}));
    // What was announced while setting up is behind us.
    server::HeardChanges setUp;
    // Four adds and one write make five announcements. Left unheard, they would be counted by the
    // test's own hear(), which would then return before the changes it waits for.
    QVERIFY(hear(5, &setUp));
}

void TestHeardChanges::cleanup()
{
    // The registers and the listener hold connections to the database, so they go before it does.
    m_mine.reset();
    m_other.reset();
    m_listener.reset();
    m_database.reset();
}

bool TestHeardChanges::hear(int count, server::HeardChanges *changes)
{
    // A spy records only what is emitted after it is made, so each call starts counting from
    // nought.
    QSignalSpy spy(m_listener.get(), &ChangeListener::recordChanged);
    // One wait may bring several announcements or one, hence the loop. Ten seconds without another
    // gives up and returns false, which fails the test instead of hanging it.
    while (spy.count() < count)
        if (!spy.wait(10000))
            return false;
    for (const QList<QVariant> &announced : std::as_const(spy)) {
        // Argument 1 is the record's id and argument 2 the kind of change. Id 0 names no record
        // and is tested first, so the kind is not looked at then.
        const qint64 id = announced.at(1).toLongLong();
        if (id == 0)
            changes->wholeRegister();
        else if (announced.at(2).value<ChangeListener::Change>() == ChangeListener::Change::Deleted)
            changes->gone(id);
        else
            changes->there(id);
    }
    return true;
}

void TestHeardChanges::othersChangesAreTakenInPlace_data()
{
    QTest::addColumn<QString>("changes"); // +name adds; -N deletes record N; N=name changes record N
    QTest::addColumn<int>("mineAt");      // the record this register rests on before
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("mineThen"); // the record it rests on after
    QTest::addColumn<bool>("gone");        // the record it rested on went

    QTest::newRow("an add, at the end") << u"+六"_s << 3
                                        << QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s} << u"三"_s
                                        << false;
    QTest::newRow("a delete before the cursor")
        << u"-1"_s << 3 << QStringList{u"二"_s, u"三"_s, u"四"_s, u"五"_s} << u"三"_s << false;
    QTest::newRow("the record under the cursor deleted")
        << u"-3"_s << 3 << QStringList{u"一"_s, u"二"_s, u"四"_s, u"五"_s} << u"四"_s << true;
    // With no record after the deleted one, the cursor falls back to the new last record. In the
    // row before, it went on to the next.
    QTest::newRow("the last record deleted under the cursor")
        << u"-5"_s << 5 << QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s} << u"四"_s << true;
    QTest::newRow("a change of the record under the cursor")
        << u"3=叁"_s << 3 << QStringList{u"一"_s, u"二"_s, u"叁"_s, u"四"_s, u"五"_s} << u"叁"_s << false;
    // Step by step: 六 is added, 二 becomes 贰, record 4 (四) goes, 七 is added, record 1 (一) goes.
    // That leaves 贰 三 五 六 七. The cursor was on 五 as record 5 and must still be on 五, now record 3.
    QTest::newRow("adds, a change and deletes together")
        << u"+六 2=贰 -4 +七 -1"_s << 5 << QStringList{u"贰"_s, u"三"_s, u"五"_s, u"六"_s, u"七"_s} << u"五"_s << false;
    // By the time this is taken in, the added record no longer exists on the server, so the first
    // announcement names an id that cannot be read.
    QTest::newRow("added and deleted again before it was heard")
        << u"+六 -6"_s << 2 << QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s} << u"二"_s << false;
    QTest::newRow("past the end, an add")
        << u"+六"_s << 0 << QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s} << QString() << false;
}

void TestHeardChanges::othersChangesAreTakenInPlace()
{
    QFETCH(QString, changes);
    QFETCH(int, mineAt);
    QFETCH(QStringList, after);
    QFETCH(QString, mineThen);
    QFETCH(bool, gone);
    m_mine->moveTo(mineAt);
    // Reading the row first makes the change to 叁 a real test: a cached copy that was not dropped
    // would still show 三.
    QVERIFY(mineAt == 0 || m_mine->currentRow().text(u"新生儿姓名"_s).size() > 0); // read, so cached

    QString error;
    int announcements = 0;
    for (const QString &step : changes.split(u' ')) {
        if (step.startsWith(u'+')) {
            QVERIFY2(m_other->add(named(*m_other, step.mid(1)), &error, nullptr), qPrintable(error));
        } else if (step.startsWith(u'-')) {
            // Record numbers in a step count from the state the steps before it left in m_other,
            // not from the five records at the start.
            m_other->moveTo(step.mid(1).toInt());
            m_other->deleteCurrent();
            QVERIFY2(m_other->purge(&error, nullptr), qPrintable(error));
        } else {
            const QStringList parts = step.split(u'=');
            m_other->moveTo(parts.at(0).toInt());
            QVERIFY2(m_other->write(named(*m_other, parts.at(1)), &error, nullptr), qPrintable(error));
        }
        // Each step counts as one announcement, so marking a record deleted and purging it are
        // expected to bring one between them.
        ++announcements;
    }
    server::HeardChanges heard;
    QVERIFY(hear(announcements, &heard));
    // All the announcements are taken in by one call, after the last change was made. The register
    // has to work from what the server holds now and not from each state in between.
    QVERIFY2(m_mine->learn(heard, &error), qPrintable(error));

    QCOMPARE(names(*m_mine), after);
    QCOMPARE(m_mine->recordCount(), m_other->recordCount());
    QCOMPARE(m_mine->pastEnd(), mineThen.isEmpty());
    if (!mineThen.isEmpty())
        QCOMPARE(m_mine->currentRow().text(u"新生儿姓名"_s), mineThen);
    // A save meant for a record that went never lands on the one after it.
    if (!mineThen.isEmpty()) {
        // In the row "-3" the cursor shows 四 after 三 has gone. The save must then fail and report
        // a conflict, while in rows where the record survived it must succeed without one.
        const bool saved = m_mine->write(named(*m_mine, u"这里改的"_s), &error, nullptr);
        QCOMPARE(saved, !gone);
        QCOMPARE(m_mine->isConflict(), gone);
    }
}

void TestHeardChanges::announcementNamingNoRecordReloadsTheWholeRegister_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Three ways of naming no usable record: an id of 0, a kind of change that is not recognised,
    // and a register with nothing after it. Each has to reach the listener's signal with id 0, or
    // hear() would not ask for the whole register.
    QTest::newRow("a register replaced") << QByteArray("sj:U:0");
    QTest::newRow("a change that cannot be read") << QByteArray("sj:X:7");
    QTest::newRow("a register named alone") << QByteArray("sj");
}

void TestHeardChanges::announcementNamingNoRecordReloadsTheWholeRegister()
{
    QFETCH(QByteArray, payload);
    // Rows the announcements never name: only reading every id finds them.
    const std::unique_ptr<server::PgConnection> owner = m_database->connect();
    QString error;
    // With the trigger off, the delete and the insert below go unannounced. The payload sent by
    // hand is then the one announcement to be heard.
    QVERIFY2(owner->run("ALTER TABLE register_records DISABLE TRIGGER announce_change", {}, u"测试"_s, &error),
             qPrintable(error));
    // The lowest id belongs to 一, so every later record moves up by one number.
    QVERIFY2(owner->run("DELETE FROM register_records WHERE id = (SELECT min(id) FROM register_records)", {}, u"测试"_s,
                        &error),
             qPrintable(error));
    QVERIFY2(owner->run("INSERT INTO register_records (\"新生儿姓名\") VALUES ('悄悄加的')", {}, u"测试"_s, &error),
             qPrintable(error));
    QVERIFY2(owner->run("SELECT pg_notify('xiuhe_changes', $1)", {payload}, u"测试"_s, &error), qPrintable(error));
    // m_mine still holds its old list, where record 3 is 三. After the reload 三 is record 2, and
    // the cursor must have followed the record rather than the number.
    m_mine->moveTo(3);

    server::HeardChanges heard;
    QVERIFY(hear(1, &heard));
    QVERIFY(heard.isWhole());
    QVERIFY2(m_mine->learn(heard, &error), qPrintable(error));
    QCOMPARE(names(*m_mine), (QStringList{u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"悄悄加的"_s}));
    QCOMPARE(m_mine->currentRow().text(u"新生儿姓名"_s), u"三"_s);
}

QTEST_GUILESS_MAIN(TestHeardChanges)
#include "test_heard_changes.moc"
