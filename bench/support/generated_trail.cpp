/*
 * Appends generated change entries to an audit trail through the store's own append call, all in
 * one transaction. The file is ensured first because opening it with SQLITE_OPEN_READWRITE alone
 * does not create a missing one.
 */
#include "support/generated_trail.h"

#include "store/audit_entry.h"
#include "store/audit_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_transaction.h"

#include <QDateTime>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace bench {

bool appendGeneratedTrail(const QString &path, int entries, QString *error)
{
    if (!store::audit::ensureFile(path, error))
        return false;
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
        *error = db.errorMessage();
        return false;
    }
    db.exec("PRAGMA synchronous = OFF"); // a scratch file: nothing to keep across a crash
    store::SqliteTransaction transaction(db);
    for (int n = 0; n < entries; ++n) {
        store::AuditEntry entry;
        entry.time = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(n);
        entry.operatorName = n % 3 == 0 ? u"李护士"_s : u"王医生"_s;
        entry.workstation = u"产科一病区"_s;
        entry.event = u"修改记录"_s;
        // The certificates repeat after 200,000 entries: n = 200000 gives N0000000 again, as n = 0
        // did.
        entry.certificate = u'N' + QString::number(n % 200000).rightJustified(7, u'0');
        entry.babyName = u"王小明"_s;
        // The last number runs from 3000 to 3999 and starts over; at n = 500 it equals the fixed
        // 3500 beside it.
        entry.details = {{u"体重"_s, u"3500"_s, QString::number(3000 + n % 1000), true}};
        if (!store::audit::appendIn(db, "main", &entry, error))
            return false;
    }
    if (!transaction.commit()) {
        *error = db.errorMessage();
        return false;
    }
    return true;
}

} // namespace bench
