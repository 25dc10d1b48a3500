#include "server/change_listener.h"
#include "server/server_register.h"
#include "throwaway_database.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using server::ChangeListener;

// Another workstation's committed changes reach this one as they happen,
// announced by the server: nothing asks it on a timer.
class TestChangeListener : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addsChangesAndDeletesAreHeard();
    void changesAreHeardWhenCommittedAndNotWhenRolledBack();
    void aBrokenConnectionIsReported();

private:
    // Waits (running the event loop) until the spy holds at least count signals.
    static bool waitFor(QSignalSpy &spy, int count);
    static std::tuple<QString, qint64, ChangeListener::Change> heard(QSignalSpy &spy, int index);

    std::unique_ptr<ThrowawayDatabase> m_database;
    std::unique_ptr<ChangeListener> m_listener;
};

void TestChangeListener::init()
{
    m_database = std::make_unique<ThrowawayDatabase>();
    QVERIFY2(m_database->initialise(), qPrintable(m_database->error()));
    QString error;
    m_listener = ChangeListener::open(m_database->uri(), &error);
    QVERIFY2(m_listener, qPrintable(error));
}

void TestChangeListener::cleanup()
{
    m_listener.reset();
    m_database.reset();
}

bool TestChangeListener::waitFor(QSignalSpy &spy, int count)
{
    while (spy.count() < count) {
        if (!spy.wait(10000))
            return false;
    }
    return true;
}

std::tuple<QString, qint64, ChangeListener::Change> TestChangeListener::heard(QSignalSpy &spy, int index)
{
    const QList<QVariant> &arguments = spy.at(index);
    return {arguments.at(0).toString(), arguments.at(1).toLongLong(), arguments.at(2).value<ChangeListener::Change>()};
}

void TestChangeListener::addsChangesAndDeletesAreHeard()
{
    QSignalSpy spy(m_listener.get(), &ChangeListener::recordChanged);
    std::shared_ptr<server::PgConnection> connection = m_database->connect();
    QString error;
    auto other = server::ServerRegister::open(connection, u"sj"_s, &error);
    QVERIFY2(other, qPrintable(error));
    QVariantList values(other->fields().size());
    values[1] = u"新来的"_s;
    QVERIFY2(other->add(values, &error, nullptr), qPrintable(error));
    const qint64 id = other->recordId();
    values[1] = u"改过的"_s;
    QVERIFY2(other->write(values, &error, nullptr), qPrintable(error));
    other->deleteCurrent();
    QVERIFY2(other->purge(&error, nullptr), qPrintable(error));

    QVERIFY(waitFor(spy, 3));
    QCOMPARE(heard(spy, 0), std::make_tuple(u"sj"_s, id, ChangeListener::Change::Added));
    QCOMPARE(heard(spy, 1), std::make_tuple(u"sj"_s, id, ChangeListener::Change::Changed));
    QCOMPARE(heard(spy, 2), std::make_tuple(u"sj"_s, id, ChangeListener::Change::Deleted));
}

void TestChangeListener::changesAreHeardWhenCommittedAndNotWhenRolledBack()
{
    QSignalSpy spy(m_listener.get(), &ChangeListener::recordChanged);
    const std::unique_ptr<server::PgConnection> slow = m_database->connect();
    const std::unique_ptr<server::PgConnection> quick = m_database->connect();
    QVERIFY(slow && quick);

    // An add still open, one rolled back, and a change committed meanwhile.
    QVERIFY(slow->exec("BEGIN").ok());
    const server::PgResult added = slow->exec("INSERT INTO users (\"用户名\") VALUES ('张三') RETURNING id");
    QVERIFY(added.ok());
    QVERIFY(quick->exec("BEGIN").ok());
    QVERIFY(quick->exec("INSERT INTO users (\"用户名\") VALUES ('李四')").ok());
    QVERIFY(quick->exec("ROLLBACK").ok());
    const server::PgResult changed = quick->exec("UPDATE template_record SET \"省\" = '某省' RETURNING id");
    QVERIFY(changed.ok());

    // Only the committed change is heard; the open add comes once it commits.
    QVERIFY(waitFor(spy, 1));
    QCOMPARE(heard(spy, 0), std::make_tuple(u"mr"_s, changed.int64(0, 0), ChangeListener::Change::Changed));
    QVERIFY(slow->exec("COMMIT").ok());
    QVERIFY(waitFor(spy, 2));
    QCOMPARE(heard(spy, 1), std::make_tuple(u"yh"_s, added.int64(0, 0), ChangeListener::Change::Added));
    QCOMPARE(spy.count(), 2);
}

void TestChangeListener::aBrokenConnectionIsReported()
{
    QSignalSpy lost(m_listener.get(), &ChangeListener::connectionLost);
    const std::unique_ptr<server::PgConnection> admin = m_database->connect();
    const server::PgResult ended =
        admin->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND query LIKE 'LISTEN%' AND pid <> pg_backend_pid()");
    QVERIFY(ended.ok());
    QCOMPARE(ended.rows(), 1);
    QVERIFY(waitFor(lost, 1));
    const QString message = lost.at(0).at(0).toString();
    QVERIFY2(message.contains(m_database->uri().section(u'@', 1)), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestChangeListener)
#include "test_change_listener.moc"
