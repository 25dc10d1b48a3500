// Driven by audit_kill.sh: saves certificates with their audit entries until
// killed, and afterwards checks that no change is without its entry and no
// entry without its change.
//
//   audit_kill_driver prepare <dir>   a register of one record, no trail yet
//   audit_kill_driver save <dir>      adds and then changes records, forever
//   audit_kill_driver check <dir>     exit 0 when register and trail agree

#include "audit/core/audit_log.h"
#include "support/bench_output.h"

#include "store/audit_companion.h"
#include "store/audit_file.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdio>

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

// The register's own companion: attach, then append inside the write.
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

int save(const QString &dir)
{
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
    }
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
    store::audit::Reader reader;
    QSet<QString> addEntries;
    QSet<QString> changeEntries;
    if (reader.open(trailPath(dir), nullptr)) {
        for (const store::AuditEntry &entry : reader.page({}, 0, 1 << 30, nullptr))
            (entry.event == u"新增记录"_s ? addEntries : changeEntries).insert(entry.certificate);
    }
    if (added != addEntries || changed != changeEntries) {
        std::printf("split: %lld records / %lld add entries, %lld changes / %lld change entries\n",
                    qlonglong(added.size()), qlonglong(addEntries.size()), qlonglong(changed.size()),
                    qlonglong(changeEntries.size()));
        return 1;
    }
    std::printf("ok %lld\n", qlonglong(added.size() + changed.size()));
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
