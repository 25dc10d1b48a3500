// The audit trail's costs:
//   audited_save_ratio        a durable change with its entry against the
//                             same change on a register with no trail at
//                             all. The entry is durable when the save
//                             returns: it is committed in the change's own
//                             transaction, into the register's outbox. Its
//                             move into the trail (the drain, a commit of
//                             trail and register together) is deferred: the
//                             program drains a moment after a save
//                             (audit::移入延迟毫秒), off the save's path, so it
//                             is not in this figure; it is measured beside it:
//   audit_drain_per_entry_ms  a drain of the one entry a save left, as when
//                             saves come further apart than the drain's delay
//                             (the dearest case per entry)
//   audit_drain_batch_per_entry_ms  the same per entry for a drain of 25
//   audited_save_and_drain_ratio    (save + drain of its one entry) against
//                             the plain save: what an audited save costs in
//                             all when nothing shares its drain
//   audit_view_first_page_ms  the viewer's model showing its first page over
//                             a million entries, beside a raw SELECT of one
//                             page (audit_raw_page_ms) and their ratio
//   audit_chain_check_s       checking the hash chain of a million entries
//   serial_checked_save_ratio a change of a certificate of a register of
//                             generated certificates (200,000) after the
//                             save's look-up of its 出生证编号 among the
//                             others, with the register's index, against the
//                             same change on the same register without the
//                             index or the look-up: what the question about
//                             a used form number costs a save
#include "audit/core/audit_log.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include "audit/audit_log_model.h"
#include "store/audit_companion.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int trailEntries = 1'000'000;
constexpr int saves = 150;

// The register's own companion: the entry into the register's outbox.
using Companion = audit::写入随改动;

store::AuditEntry changeEntry(int n)
{
    store::AuditEntry entry;
    entry.time = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(n);
    entry.operatorName = u"李护士"_s;
    entry.workstation = u"产科一病区"_s;
    entry.event = u"修改记录"_s;
    entry.certificate = u'N' + QString::number(n % 200000).rightJustified(7, u'0');
    entry.babyName = u"王小明"_s;
    entry.details = {{u"体重"_s, u"3500"_s, QString::number(3000 + n % 1000), true},
                     {u"母亲身份证号"_s, u"110101199001011234"_s, u"110101199001011243"_s, true}};
    return entry;
}

// A register of 50 certificates at path, open in engine.
store::RecordHandle smallRegister(store::RecordEngine &engine, const QString &path)
{
    if (!engine.create(path, store::schema::证明字段()) || !engine.open(path))
        bench::fail(engine.lastError());
    store::RecordHandle file = engine.file(QFileInfo(path).completeBaseName());
    for (int n = 0; n < 50; ++n)
        if (!file.add({u"N%1"_s.arg(n), u"王小明"_s}))
            bench::fail(engine.lastError());
    return file;
}

void drainOrFail(const QString &trail, qint64 expected)
{
    QString error;
    qint64 moved = 0;
    if (!store::audit::drain(trail, &error, &moved))
        bench::fail(error);
    if (moved != expected)
        bench::fail(u"the drain moved %1 entries, not %2"_s.arg(moved).arg(expected));
}

void auditedSaveRatio(const QString &dir)
{
    // Two registers alike: one written with its entries, the other as a
    // program without a trail writes it (no outbox, no trail, ever).
    store::RecordEngine auditedEngine;
    store::RecordHandle auditedFile = smallRegister(auditedEngine, dir + u"/sj.kx"_s);
    store::RecordEngine plainEngine;
    store::RecordHandle plainFile = smallRegister(plainEngine, dir + u"/plain.kx"_s);
    const QString trail = dir + u"/.audit.kx"_s;
    int n = 0;
    const auto change = [&](bool audited) {
        store::RecordHandle &file = audited ? auditedFile : plainFile;
        file.moveTo(1 + n % 50);
        const QVariantMap values{{u"体重"_s, QString::number(3000 + n)}};
        const Companion entry(trail, changeEntry(n));
        ++n;
        if (!file.write(values, audited ? &entry : nullptr))
            bench::fail(file.lastError());
    };
    change(true); // the trail made before timing
    drainOrFail(trail, 1);
    change(false);
    // Alternating rounds, so a disk busy for a while weighs on both sides.
    // Each audited round's entries are drained after it, outside its time
    // and timed on their own, as the program drains them after the saves.
    constexpr int perRound = saves / 6;
    std::vector<double> plain;
    std::vector<double> audited;
    std::vector<double> batchDrains;
    for (int round = 0; round < 6; ++round) {
        plain.push_back(bench::seconds([&] {
            for (int i = 0; i < perRound; ++i)
                change(false);
        }));
        audited.push_back(bench::seconds([&] {
            for (int i = 0; i < perRound; ++i)
                change(true);
        }));
        batchDrains.push_back(bench::seconds([&] { drainOrFail(trail, perRound); }));
    }
    // One entry per drain: every save followed by its drain.
    std::vector<double> singleDrains;
    for (int i = 0; i < perRound * 2; ++i) {
        change(true);
        singleDrains.push_back(bench::seconds([&] { drainOrFail(trail, 1); }));
    }
    const double plainSave = bench::median(plain) / perRound;
    const double auditedSave = bench::median(audited) / perRound;
    const double singleDrain = bench::median(singleDrains);
    const double batchDrain = bench::median(batchDrains) / perRound;
    if (!store::audit::verifyChain(trail).intact)
        bench::fail(u"the drained trail's chain does not hold"_s);
    bench::print("plain_save_ms", plainSave * 1000);
    bench::print("audited_save_ms", auditedSave * 1000);
    bench::print("audited_save_ratio", auditedSave / plainSave);
    bench::print("audit_drain_per_entry_ms", singleDrain * 1000);
    bench::print("audit_drain_batch_per_entry_ms", batchDrain * 1000);
    bench::print("audited_save_and_drain_ratio", (auditedSave + singleDrain) / plainSave);
}

// A million entries with a valid chain, written in one transaction.
void writeTrail(const QString &path)
{
    QString error;
    if (!store::audit::ensureFile(path, &error))
        bench::fail(error);
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        bench::fail(db.errorMessage());
    db.exec("PRAGMA synchronous = OFF");
    store::SqliteTransaction transaction(db);
    for (int n = 0; n < trailEntries; ++n) {
        store::AuditEntry entry = changeEntry(n);
        if (!store::audit::appendIn(db, "main", &entry, &error))
            bench::fail(error);
    }
    if (!transaction.commit())
        bench::fail(db.errorMessage());
}

double rawPageMs(const QString &path)
{
    return bench::seconds([&] {
               sqlite3 *db = nullptr;
               sqlite3_stmt *stmt = nullptr;
               sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
               sqlite3_prepare_v2(db,
                                  "SELECT seq, time, operator, workstation, event, certificate, baby_name, details, "
                                  "hash FROM audit_entries ORDER BY seq DESC LIMIT 256",
                                  -1, &stmt, nullptr);
               int rows = 0;
               while (sqlite3_step(stmt) == SQLITE_ROW)
                   rows += sqlite3_column_bytes(stmt, 1) > 0;
               sqlite3_finalize(stmt);
               sqlite3_close(db);
               if (rows != 256)
                   bench::fail(u"raw page read %1 rows"_s.arg(rows));
           }) *
           1000;
}

double modelPageMs(const QString &path)
{
    return bench::seconds([&] {
               audit::日志模型 model;
               QString error;
               if (!model.open(path, &error))
                   bench::fail(error);
               if (model.rowCount() != audit::日志模型::每页条数 || model.index(0, 0).data().toString().isEmpty())
                   bench::fail(u"the model shows no first page"_s);
           }) *
           1000;
}

} // namespace

void serialCheckedSaveRatio(const QString &dir)
{
    const QString plainPath = dir + u"/unindexed.kx"_s;
    const QString checkedPath = dir + u"/indexed.kx"_s;
    QString error;
    if (!bench::writeGeneratedRegister(plainPath, bench::registerRecords(), &error) ||
        !bench::writeGeneratedRegister(checkedPath, bench::registerRecords(), &error))
        bench::fail(error);
    store::RecordEngine engine;
    if (!engine.open(plainPath) || !engine.open(checkedPath))
        bench::fail(engine.lastError());
    store::RecordHandle plainFile = engine.file(u"unindexed"_s);
    store::RecordHandle checkedFile = engine.file(u"indexed"_s);
    QList<qint64> ids;
    if (!checkedFile.idsWithText(u"出生证编号"_s, u"-"_s, &ids)) // the index made before timing
        bench::fail(checkedFile.lastError());
    int n = 0;
    const auto change = [&](store::RecordHandle &file, bool checked) {
        file.moveTo(1 + (n * 7919) % file.recordCount());
        const QString serial = u"Z%1"_s.arg(n, 9, 10, QChar(u'0'));
        ++n;
        if (checked) {
            ids.clear();
            if (!file.idsWithText(u"出生证编号"_s, serial, &ids) || !ids.isEmpty())
                bench::fail(u"the look-up failed or found a record"_s);
        }
        if (!file.write(QVariantMap{{u"出生证编号"_s, serial}}))
            bench::fail(file.lastError());
    };
    std::vector<double> plain;
    std::vector<double> checked;
    for (int round = 0; round < saves; ++round) {
        plain.push_back(bench::seconds([&] { change(plainFile, false); }));
        checked.push_back(bench::seconds([&] { change(checkedFile, true); }));
    }
    bench::print("serial_checked_save_ratio", bench::median(checked) / bench::median(plain));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir::currentPath() + u"/audit-bench-XXXXXX"_s);
    if (!dir.isValid())
        bench::fail(u"no scratch folder"_s);
    auditedSaveRatio(dir.path());

    // A folder of its own: the register beside a trail keeps that trail's head.
    if (!QDir(dir.path()).mkpath(u"million"_s))
        bench::fail(u"no scratch folder"_s);
    const QString trail = dir.filePath(u"million/.audit.kx"_s);
    writeTrail(trail);
    std::vector<double> raw;
    std::vector<double> model;
    for (int round = 0; round < 7; ++round) {
        raw.push_back(rawPageMs(trail));
        model.push_back(modelPageMs(trail));
    }
    const double rawMs = bench::median(raw);
    const double modelMs = bench::median(model);
    bench::print("audit_raw_page_ms", rawMs);
    bench::print("audit_view_first_page_ms", modelMs);
    bench::print("audit_view_first_page_ratio", modelMs / rawMs);

    const double checkSeconds = bench::seconds([&] {
        const store::audit::ChainCheck check = store::audit::verifyChain(trail);
        if (!check.intact || check.entries != trailEntries)
            bench::fail(u"chain check: %1"_s.arg(check.why));
    });
    bench::print("audit_chain_check_s", checkSeconds);
    serialCheckedSaveRatio(dir.path());
    return 0;
}
