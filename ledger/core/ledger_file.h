#pragma once

#include "ledger/core/ledger_entries.h"
#include "ledger/core/ledger_store.h"
#include "store/sqlite_database.h"

#include <QList>
#include <QString>

#include <functional>

namespace store {
class AuditCompanion;
}

namespace ledger {

// The blank-form ledger: data/zj.kx, an SQLite database of its own beside the
// record files (the program's application id, a format version of its own,
// a meta row naming it a ledger). Rows are only ever added: triggers refuse
// any UPDATE or DELETE, and a UNIQUE constraint refuses a serial issued or
// spoiled twice, whoever asks. Every write is one transaction together with
// its audit entry (the companion's), or nothing.
class LedgerFile final : public LedgerStore
{
public:
    static QString fileName(); // "zj.kx"
    static constexpr int formatVersion = 2;

    // An existing ledger, or (create) a new empty one. False, with the reason
    // in words for the clerk, when the file is missing or not a ledger.
    bool open(const QString &path, bool create, QString *error);
    // Whether a ledger at that path has any batch: a ward that never records
    // one never meets the ledger anywhere.
    static bool isOn(const QString &path);
    // Each change then goes into the audit trail at trailPath in the trail's
    // own transaction, with its entries and those waiting: one durable write
    // (a print's issue with the print's entry). Without it the entries wait
    // in the ledger's outbox, written in the ledger's transaction.
    void 随日志写入(const QString &trailPath) { m_trail = trailPath; }

    bool 已启用() const override;
    QString 入库(const 入库批次 &batch, const store::AuditCompanion *audit) override;
    QString 签发(const 签发记录 &issue, QList<const store::AuditCompanion *> audits) override;
    QString 作废(const 废证记录 &spoiled, const store::AuditCompanion *audit) override;
    QString 换证(const 废证记录 &spoiled, const 签发记录 &issue, QList<const store::AuditCompanion *> audits) override;

    证件状态 状态(const QString &serial) const override;
    QList<入库批次> 批次() const override;
    QList<签发记录> 签发页(qint64 beforeId, int limit) const override;
    QList<废证记录> 废证() const override;
    QList<签发记录> 记录签发(qint64 recordId) const override;
    QList<废证记录> 记录废证(qint64 recordId) const override;
    QList<qint64> 编号所属记录(const QString &serial) const override;
    QString 逐次用证(const QString &end, const std::function<void(const 用证 &)> &visit) const override;

    store::SqliteDatabase &database() { return m_db; }
    const store::SqliteDatabase &database() const { return m_db; }
    QString path() const { return m_path; }

private:
    // write runs on the connection the transaction is on: the ledger's, or the trail's with the ledger attached.
    QString 写入(const std::function<QString(store::SqliteDatabase &)> &write,
                 QList<const store::AuditCompanion *> audits);
    static QString 插入签发(store::SqliteDatabase &db, const 签发记录 &issue);
    static QString 插入废证(store::SqliteDatabase &db, const 废证记录 &spoiled);

    store::SqliteDatabase m_db;
    QString m_path;
    QString m_trail;
};

// The stored form of a ledger time: local, to the second, sorting as text.
QString 时间文字(const QDateTime &time);
QDateTime 读时间(const QString &text);

} // namespace ledger
