/*
 * Fills a blank-form ledger for a benchmark. The stock-in goes through the ledger's own call, then
 * the issued forms are inserted straight into the issues table in one transaction, on the database
 * that file has just opened. A failure puts its reason in error and returns false.
 */
#include "support/generated_ledger.h"

#include "ledger/core/ledger_entries.h"
#include "ledger/core/ledger_file.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace bench {

bool fillGeneratedLedger(ledger::LedgerFile &file, const QString &path, int forms, QString *error)
{
    ledger::入库批次 batch;
    batch.日期 = QDate(2026, 1, 1);
    batch.来源 = u"省卫生健康委员会"_s;
    batch.前缀 = u"Q"_s;
    batch.位数 = 9;
    batch.起号 = 440000001;
    // With 200,000 forms the batch ends at 440202100 and the last number issued is 440201999, so
    // the skipped numbers and some spares all lie inside the batch.
    batch.止号 = 440000000 + forms + forms / 100 + 100;
    batch.张数 = batch.止号 - batch.起号 + 1;
    batch.时间 = QDateTime(batch.日期, QTime(8, 0));
    if (!file.open(path, true, error))
        return false;
    if (const QString refused = file.入库(batch, nullptr); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    store::SqliteTransaction transaction(file.database());
    store::SqliteStatement insert(file.database().handle(),
                                  u"INSERT INTO issues (serial, prefix, width, number, record_id, kind, reason, "
                                  u"operator, issued_at, printed) VALUES (?1, 'Q', 9, ?2, ?3, '首次签发', '', "
                                  u"'李护士', ?4, '新生儿姓名：王小明')"_s);
    const QDateTime start(QDate(2026, 1, 2), QTime(8, 0));
    for (int i = 0; i < forms; ++i) {
        // i / 100 moves the number on by one more after each hundred forms: i = 99 gives
        // 440000100, i = 100 gives 440000102, and 440000101 stays a gap.
        const qint64 number = 440000001 + i + i / 100;
        insert.bindText(1, u"Q%1"_s.arg(number, 9, 10, QChar(u'0')));
        insert.bindInt64(2, number);
        insert.bindInt64(3, i + 1);
        insert.bindText(4, ledger::时间文字(start.addSecs(qint64(i) * 60)));
        if (insert.step() != SQLITE_DONE) {
            *error = file.database().errorMessage();
            return false;
        }
        insert.reset();
    }
    if (!transaction.commit()) {
        *error = file.database().errorMessage();
        return false;
    }
    return true;
}

} // namespace bench
