// The blank-form ledger's costs:
//   ledger_issue_ratio      a durable change of a certificate with the
//                           ledger's look at its serial, then its print:
//                           the issue record written in one transaction
//                           with the print's audit entry and its own,
//                           against the same change and the print's audit
//                           entry alone (what a ward without the ledger
//                           writes); both with the trail's drain of the
//                           entries waiting
//   ledger_reconcile_ratio  the reconciliation of a period over 200,000
//                           issued forms against one raw SQL aggregate of
//                           the same uses (counted, nothing named)
//   ledger_reconcile_first_page_s_1m
//                           seconds until the reconciliation window has its
//                           figures and named problems (its first page) over
//                           1,000,000 issued forms
#include "ledger/core/ledger_file.h"
#include "ledger/core/reconciliation.h"
#include "store/audit_companion.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/record_engine.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"
#include "support/bench_output.h"
#include "support/generated_ledger.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int saves = 120;
constexpr int issuedForms = 200'000;
constexpr int manyIssuedForms = 1'000'000;

class Companion final : public store::AuditCompanion
{
public:
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    bool write(store::SqliteDatabase &db, QString *error) const override
    {
        return store::audit::deposit(db, m_entry, error);
    }
    store::AuditEntry *auditEntry() const override { return &m_entry; }

private:
    mutable store::AuditEntry m_entry = [] {
        store::AuditEntry entry;
        entry.time = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        entry.operatorName = u"李护士"_s;
        entry.event = u"证件签发"_s;
        return entry;
    }();
};

ledger::入库批次 batch(qint64 first, qint64 last)
{
    ledger::入库批次 b;
    b.日期 = QDate(2026, 1, 1);
    b.来源 = u"省卫生健康委员会"_s;
    b.前缀 = u"Q"_s;
    b.位数 = 9;
    b.起号 = first;
    b.止号 = last;
    b.张数 = last - first + 1;
    b.时间 = QDateTime(b.日期, QTime(8, 0));
    return b;
}

double issueRatio(const QString &root)
{
    store::RecordEngine engine;
    const store::DataFilesResult opened = store::openDataFiles(engine, root, QDate(2026, 3, 1), u"kite"_s);
    if (!opened.ok)
        bench::fail(opened.message);
    const QString ledgerPath = store::dataFile(root, ledger::LedgerFile::fileName());
    {
        ledger::LedgerFile file;
        if (!file.open(ledgerPath, true, nullptr) || !file.入库(batch(440000001, 440100000), nullptr).isEmpty())
            bench::fail(u"the ledger could not be made"_s);
    }
    store::RecordHandle sj = engine.file(u"sj"_s);
    sj.first();
    const Companion companion;
    int n = 0;
    const auto change = [&] {
        QVariantList values = sj.currentRow().values();
        // Each save changes something, so each writes.
        for (qsizetype i = 0; i < values.size(); ++i)
            if (sj.fields().at(i).name == u"出生证编号"_s)
                values[i] = u"Q%1"_s.arg(440000001 + n, 9, 10, QChar(u'0'));
        if (!sj.write(values, &companion))
            bench::fail(sj.lastError());
        return values;
    };
    const QString trailPath = store::dataFile(root, u".audit.kx"_s);
    const auto printed = [&] {
        store::AuditEntry entry;
        entry.time = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        entry.operatorName = u"李护士"_s;
        entry.event = u"打印出生证"_s;
        QString error;
        if (!store::audit::append(trailPath, &entry, &error))
            bench::fail(error);
    };
    std::vector<double> plain;
    std::vector<double> withLedger;
    for (int round = 0; round < saves; ++round) {
        plain.push_back(bench::seconds([&] {
            change();
            printed();
            ++n;
        }));
        withLedger.push_back(bench::seconds([&] {
            const QString serial = u"Q%1"_s.arg(440000001 + n, 9, 10, QChar(u'0'));
            ledger::LedgerFile file;
            if (!file.open(ledgerPath, false, nullptr) || file.状态(serial).状况 != ledger::证件状况::在库)
                bench::fail(u"the serial is not in stock"_s);
            file.随日志写入(trailPath);
            change();
            const ledger::签发记录 issue{0,
                                         serial,
                                         1,
                                         u"首次签发"_s,
                                         {},
                                         u"李护士"_s,
                                         QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                         u"新生儿姓名：王小明"_s};
            // As the program prints: the issue, its entry and the print's in
            // the trail's transaction, which also moves the save's entry
            // there, as the plain round's append does.
            const Companion issued, print;
            if (const QString why = file.签发(issue, {&print, &issued}); !why.isEmpty())
                bench::fail(why);
            ++n;
        }));
    }
    return bench::median(withLedger) / bench::median(plain);
}

void fill(ledger::LedgerFile &file, const QString &path, int forms)
{
    if (QString error; !bench::fillGeneratedLedger(file, path, forms, &error))
        bench::fail(u"the ledger could not be made: %1"_s.arg(error));
}

double reconcileRatio(const QString &path)
{
    ledger::LedgerFile file;
    fill(file, path, issuedForms);
    const QDate from(2026, 2, 1);
    const QDate to(2026, 12, 31);
    std::vector<double> ours;
    std::vector<double> raw;
    qint64 rawCount = 0;
    for (int round = 0; round < 5; ++round) {
        ours.push_back(bench::seconds([&] {
            const ledger::对账结果 result = ledger::对账(file, from, to);
            if (!result.错误.isEmpty() || result.问题.isEmpty())
                bench::fail(u"the reconciliation found nothing"_s);
        }));
        raw.push_back(bench::seconds([&] {
            store::SqliteStatement aggregate(
                file.database().handle(),
                u"SELECT count(*), sum(at >= ?1), sum(spoil) FROM (SELECT serial, issued_at AS at, 0 AS spoil FROM "
                u"issues WHERE issued_at < ?2 UNION ALL SELECT serial, spoiled_at, 1 FROM spoiled WHERE spoiled_at "
                u"< ?2)"_s);
            aggregate.bindText(1, from.toString(Qt::ISODate) + u" 00:00:00"_s);
            aggregate.bindText(2, to.addDays(1).toString(Qt::ISODate) + u" 00:00:00"_s);
            if (aggregate.step() != SQLITE_ROW)
                bench::fail(file.database().errorMessage());
            rawCount = aggregate.columnInt64(0);
        }));
    }
    if (rawCount != issuedForms)
        bench::fail(u"the aggregate counted %1 uses"_s.arg(rawCount));
    return bench::median(ours) / bench::median(raw);
}

double firstPageSeconds(const QString &path)
{
    ledger::LedgerFile file;
    fill(file, path, manyIssuedForms);
    // Issued a minute apart from 2026-01-02: the period holds most of them.
    std::vector<double> times;
    for (int round = 0; round < 3; ++round)
        times.push_back(bench::seconds([&] {
            const ledger::对账结果 result = ledger::对账(file, QDate(2026, 2, 1), QDate(2027, 12, 31));
            if (!result.错误.isEmpty() || result.问题.isEmpty())
                bench::fail(u"the reconciliation found nothing"_s);
        }));
    return bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        bench::fail(u"no temporary folder"_s);
    bench::print("ledger_issue_ratio", issueRatio(dir.filePath(u"ward"_s)));
    bench::print("ledger_reconcile_ratio", reconcileRatio(dir.filePath(u"zj.kx"_s)));
    bench::print("ledger_reconcile_first_page_s_1m", firstPageSeconds(dir.filePath(u"zj-1m.kx"_s)));
    return 0;
}
