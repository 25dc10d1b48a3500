#pragma once

#include <QString>

namespace store {
class SqliteDatabase;
}

namespace ledger {

// An archive's ledger merged into the one here, with the archive's register
// records: its batches (those still counting), issues and spoiled forms, each
// issue and spoil pointing at the record it went to among those the merge
// adds. A form the archive issued that is issued here too, one spoiled in
// both, or a batch that overlaps one here without being the same batch,
// refuses the whole merge, naming them. archived: a ledger the program wrote
// afresh from the archive (重建台账).
class 台账合并
{
public:
    台账合并(QString archived, QString here) : m_archived(std::move(archived)), m_here(std::move(here)) {}

    // Before anything is written: why the merge may not go (naming the
    // serials), else empty. Makes the ledger here when there is none and the
    // archive's has rows (made() then says so).
    QString 检查();
    bool 有内容() const { return m_rows; }
    bool 新建() const { return m_made; }

    // On the connection of the register's append, before its transaction:
    // both ledgers attached.
    QString 附加(store::SqliteDatabase &db) const;
    // Inside it, once the archive's records are in (the last `appended` rows
    // of the register, in the archive's order): the ledger's rows.
    QString 并入(store::SqliteDatabase &db, qint64 appended) const;

private:
    QString m_archived;
    QString m_here;
    bool m_rows = false;
    bool m_made = false;
};

} // namespace ledger
