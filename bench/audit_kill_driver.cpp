// Driven by audit_kill.sh: saves certificates with their audit entries until
// killed, draining the register's outbox into the trail every few saves, and
// afterwards checks that no change is without its entry and no entry without
// its change. An entry counts wherever it is, waiting in the register's
// outbox or drained into the trail, but it must be in exactly one of them.
//
//   audit_kill_driver prepare <dir>   a register of one record, no trail yet
//   audit_kill_driver save <dir>      adds and then changes records, forever,
//                                     draining after every other pair
//   audit_kill_driver check <dir>     exit 0 when register, outbox and trail
//                                     agree; prints "ok <changes> <waiting>
//                                     <killed in a drain: 1 or 0>"

#include "audit/core/audit_log.h"
#include "support/bench_output.h"

#include "store/audit_companion.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString registerPath(const QString &dir)
{
    return dir + u"/sj.kx"_s;
}

QString trailPath(const QString &dir)
{
    return dir + u"/.audit.kx"_s;
}

// The register's own companion: the entry into the register's outbox.
using Companion = audit::写入随改动;

store::AuditEntry entryFor(const QString &event, const QString &number, const QString &weight)
{
    store::AuditEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.operatorName = u"超级用户"_s;
    entry.workstation = u"bench"_s;
    entry.event = event;
    entry.certificate = number;
    entry.babyName = u"压力测试"_s;
    entry.details = {{u"体重"_s, {}, weight, false}};
    return entry;
}

int prepare(const QString &dir)
{
    store::RecordEngine engine;
    if (!engine.create(registerPath(dir), store::schema::fieldsFor(u"sj"_s)) || !engine.open(registerPath(dir)))
        bench::fail(engine.lastError());
    if (!engine.file(u"sj"_s).add({u"N0"_s, u"起始"_s}))
        bench::fail(engine.lastError());
    return 0;
}

// One byte, 'D' while a drain runs and 'S' otherwise, left in the page
// cache (no sync): a kill does not lose it, so the check can tell where the
// kill landed.
QString phasePath(const QString &dir)
{
    return dir + u"/phase"_s;
}

int save(const QString &dir)
{
    const int phase = ::open(QFile::encodeName(phasePath(dir)).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (phase < 0)
        bench::fail(u"cannot write the phase file"_s);
    const auto mark = [phase](char c) {
        if (::pwrite(phase, &c, 1, 0) != 1)
            bench::fail(u"cannot write the phase file"_s);
    };
    mark('S');
    store::RecordEngine engine;
    if (!engine.open(registerPath(dir)))
        bench::fail(engine.lastError());
    store::RecordHandle sj = engine.file(u"sj"_s);
    for (int n = 1;; ++n) {
        const QString id = u"N%1"_s.arg(n);
        const Companion added(trailPath(dir), entryFor(u"新增记录"_s, id, u"0"_s));
        if (!sj.add({id, u"压力测试"_s}, &added))
            bench::fail(engine.lastError());
        QVariantMap change{{u"体重"_s, u"1"_s}};
        const Companion changed(trailPath(dir), entryFor(u"修改记录"_s, id, u"1"_s));
        if (!sj.write(change, &changed))
            bench::fail(engine.lastError());
        // A kill lands in a drain about as often as in a save.
        if (n % 2 == 0) {
            QString error;
            mark('D');
            if (!store::audit::drain(trailPath(dir), &error))
                bench::fail(error);
            mark('S');
        }
    }
}

// (event, certificate) of every entry waiting in the register's outbox.
QList<std::pair<QString, QString>> waitingEntries(const QString &dir)
{
    QList<std::pair<QString, QString>> waiting;
    store::SqliteDatabase db;
    if (db.open(registerPath(dir), SQLITE_OPEN_READWRITE) != SQLITE_OK)
        bench::fail(db.errorMessage());
    store::SqliteStatement has(db.handle(), u"SELECT count(*) FROM sqlite_schema WHERE name = '%1'"_s.arg(
                                                QString::fromLatin1(store::audit::outboxTable)));
    if (has.step() != SQLITE_ROW)
        bench::fail(db.errorMessage());
    const bool exists = has.columnInt64(0) > 0;
    has.reset();
    if (!exists)
        return waiting;
    store::SqliteStatement rows(db.handle(),
                                u"SELECT event, certificate FROM %1 WHERE stamp > 0"_s.arg(
                                    QString::fromLatin1(store::audit::outboxTable))); // row 0 is the outbox's head
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW)
        waiting.append({rows.columnText(0), rows.columnText(1)});
    if (rc != SQLITE_DONE)
        bench::fail(db.errorMessage());
    rows.reset();
    return waiting;
}

int check(const QString &dir)
{
    store::RecordEngine engine; // opening plays a hot journal back
    if (!engine.open(registerPath(dir)))
        bench::fail(engine.lastError());
    store::RecordHandle sj = engine.file(u"sj"_s);
    QSet<QString> added;
    QSet<QString> changed;
    for (sj.first(); !sj.pastEnd(); sj.skip()) {
        const QString id = sj.readText(u"出生证编号"_s);
        if (id == u"N0"_s)
            continue;
        added.insert(id);
        if (sj.readText(u"体重"_s) == u"1"_s)
            changed.insert(id);
    }
    engine.closeAll();

    const store::audit::ChainCheck chain = store::audit::verifyChain(trailPath(dir));
    if (!chain.intact) {
        std::printf("chain broken: %s\n", qPrintable(chain.why));
        return 1;
    }
    // Each change's entry exactly once, in the outbox or in the trail.
    QHash<std::pair<QString, QString>, int> entries;
    const QList<std::pair<QString, QString>> waiting = waitingEntries(dir);
    for (const auto &entry : waiting)
        ++entries[entry];
    store::audit::Reader reader;
    if (reader.open(trailPath(dir), nullptr)) {
        for (const store::AuditEntry &entry : reader.page({}, 0, 1 << 30, nullptr))
            ++entries[{entry.event, entry.certificate}];
    }
    qint64 expected = 0;
    for (const QString &id : std::as_const(added)) {
        for (const QString &event : {u"新增记录"_s, u"修改记录"_s}) {
            const bool made = event == u"新增记录"_s || changed.contains(id);
            const int found = entries.value({event, id});
            expected += made ? 1 : 0;
            if (found != (made ? 1 : 0)) {
                std::printf("split: %s of %s has %d entries\n", qPrintable(event), qPrintable(id), found);
                return 1;
            }
        }
    }
    qint64 total = 0;
    for (const int count : std::as_const(entries))
        total += count;
    if (total != expected) {
        std::printf("split: %lld entries for %lld changes\n", qlonglong(total), qlonglong(expected));
        return 1;
    }
    QFile phase(phasePath(dir));
    const bool inDrain = phase.open(QIODevice::ReadOnly) && phase.read(1) == "D";
    std::printf("ok %lld %lld %d\n", qlonglong(expected), qlonglong(waiting.size()), inDrain ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        bench::fail(u"usage: audit_kill_driver prepare|save|check <dir>"_s);
    if (args.at(1) == u"prepare"_s)
        return prepare(args.at(2));
    if (args.at(1) == u"save"_s)
        return save(args.at(2));
    if (args.at(1) == u"check"_s)
        return check(args.at(2));
    bench::fail(u"unknown mode "_s + args.at(1));
}
