/*
 * Runs two adder processes against one fresh database, waits for both, then opens the register
 * over a connection of its own and checks what they left. The names carry the evidence: a clerk, a
 * hyphen and a running number from 0. A lost, repeated or reordered add therefore breaks that
 * clerk's sequence, whichever way the two clerks' records are interleaved.
 */
#include "server/server_register.h"
#include "throwaway_database.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

// Two workstations adding at once, each a process of its own with its own
// connection: the server hands out the ids, so none collide and none are lost.
class TestConcurrentAdds : public QObject
{
    Q_OBJECT

private slots:
    void twoWorkstationsAddingAtOnceLoseNothing();
};

void TestConcurrentAdds::twoWorkstationsAddingAtOnceLoseNothing()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    constexpr int each = 10000;

    QList<QProcess *> workstations;
    for (const QString &clerk : {u"甲"_s, u"乙"_s}) {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both processes are started before either is waited for, so that their adds can overlap.
        // Starting and waiting in one loop would run them one after the other and test nothing.
        process->start(QStringLiteral(XIUHE_SERVER_ADDER), {database.uri(), QString::number(each), clerk});
        workstations << process;
    }
    for (QProcess *process : std::as_const(workstations)) {
        QVERIFY(process->waitForStarted());
        QVERIFY(process->waitForFinished(240000));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    std::shared_ptr<server::PgConnection> connection = database.connect();
    QVERIFY2(connection, qPrintable(database.error()));
    QString error;
    auto records = server::ServerRegister::open(connection, u"sj"_s, &error);
    QVERIFY2(records, qPrintable(error));
    QCOMPARE(records->recordCount(), 2 * each + 1); // and the first-run record

    // Every record once, each clerk's in the order that clerk added them.
    QSet<qint64> ids;
    QHash<QString, int> nextOf{{u"甲"_s, 0}, {u"乙"_s, 0}};
    bool inOrder = true;
    QVERIFY2(records->scan(
                 {u"新生儿姓名"_s},
                 [&](std::span<const store::ScanValue> values) {
                     const QString name = values[0].text.toString();
                     const QString clerk = name.section(u'-', 0, 0);
                     // The first-run record begins with neither clerk's name and is passed over.
                     // For "甲-0" the expected number is 0 and then becomes 1, so the next record
                     // of 甲 must be "甲-1".
                     if (!nextOf.contains(clerk))
                         return;
                     inOrder = inOrder && name.section(u'-', 1).toInt() == nextOf[clerk];
                     ++nextOf[clerk];
                 },
                 &error),
             qPrintable(error));
    QVERIFY(inOrder);
    QCOMPARE(nextOf.value(u"甲"_s), each);
    QCOMPARE(nextOf.value(u"乙"_s), each);
    for (int n = 1; n <= records->recordCount(); ++n) {
        records->moveTo(n);
        ids.insert(records->recordId());
    }
    // The set drops repeats: if two records shared an id, its size would fall below 20001 although
    // the record count was right.
    QCOMPARE(ids.size(), 2 * each + 1);
}

QTEST_GUILESS_MAIN(TestConcurrentAdds)
#include "test_concurrent_adds.moc"
