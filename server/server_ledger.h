#pragma once

#include "ledger/core/ledger_store.h"
#include "server/pg_connection.h"

#include <memory>
#include <vector>

namespace server {

// The blank-form ledger of a register on the server: three tables beside
// the records, shared by every workstation. A UNIQUE constraint on the
// serial means two workstations printing on the same form at once cannot
// both record it: the server refuses the second, whose clerk is told which
// form. Each change and its audit entry go into the server's trail in one
// transaction. The workstation's role may only read and add rows here.
class ServerLedger final : public ledger::LedgerStore
{
public:
    explicit ServerLedger(std::shared_ptr<PgConnection> connection);

    // The tables, their guard and the role's narrowed rights, inside a
    // transaction of the caller's.
    static QList<QByteArray> createStatements();

    bool 已启用() const override;
    QString 入库(const ledger::入库批次 &batch, const store::AuditCompanion *audit) override;
    QString 签发(const ledger::签发记录 &issue, QList<const store::AuditCompanion *> audits) override;
    QString 作废(const ledger::废证记录 &spoiled, const store::AuditCompanion *audit) override;
    QString 换证(const ledger::废证记录 &spoiled, const ledger::签发记录 &issue,
                 QList<const store::AuditCompanion *> audits) override;

    ledger::证件状态 状态(const QString &serial) const override;
    QList<ledger::入库批次> 批次() const override;
    QList<ledger::签发记录> 签发页(qint64 beforeId, int limit) const override;
    QList<ledger::废证记录> 废证() const override;
    QList<ledger::签发记录> 记录签发(qint64 recordId) const override;
    QList<ledger::废证记录> 记录废证(qint64 recordId) const override;
    QList<qint64> 编号所属记录(const QString &serial) const override;
    QString 逐次用证(const QString &end, const std::function<void(const ledger::用证 &)> &visit) const override;

    // Inside the caller's transaction, once an archive's records are in (the
    // server's ids of them, added, in the order of archivedRegister, the
    // archive's register file): the archive's
    // ledger (a file the program rebuilt from it) merged into the server's,
    // each issue and spoil pointing at the record it went to among those
    // added. A form the archive issued that is issued here too, one spoiled
    // in both, or a batch that overlaps one here without being the same
    // batch refuses the whole merge, naming them (the caller then rolls
    // back). Empty when merged.
    QString 并入备份台账(const QString &archivedLedger, const QString &archivedRegister,
                         const std::vector<qint64> &added);
    // The same for a restore, which replaces the records but not the
    // server's ledger, a log of forms that were printed or spoiled whatever
    // the records say now (the workstation's role may not delete from it):
    // the archive's rows join it, pointing at the restored records; a form
    // or batch the server already holds, or one overlapping it, stays as the
    // server has it. Empty when written.
    QString 恢复备份台账(const QString &archivedLedger, const QString &archivedRegister,
                         const std::vector<qint64> &added);

private:
    // Whether the tables are there: a register set up before the ledger
    // existed has none until its first batch.
    bool hasTables() const;
    // Makes the tables a register set up before the ledger lacks; empty when made.
    QString 建表(const QString &action);
    QString 写入(const std::function<QString()> &rows, const QList<const store::AuditCompanion *> &audits,
                 bool create = false);
    QString 带入备份台账(const QString &archivedLedger, const QString &archivedRegister,
                         const std::vector<qint64> &added, bool keepWhatIsHere);
    QString 插入签发(const ledger::签发记录 &issue);
    QString 插入废证(const ledger::废证记录 &spoiled);

    std::shared_ptr<PgConnection> m_connection;
    mutable int m_tables = -1; // unknown
};

} // namespace server
