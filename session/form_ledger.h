#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "ledger/core/ledger_entries.h"
#include "ledger/core/ledger_store.h"
#include "ledger/core/reconciliation.h"
#include "session/record_checks.h"

#include <QString>

#include <functional>

#include <memory>
#include <optional>

namespace store {
class AuditCompanion;
class RecordRow;
} // namespace store

namespace session {

class RunState;

// Why a form is spoiled, as the clerk chose it.
struct 废证原因选择
{
    QString 原因; // one of ledger::废证原因::全部()
    QString 说明;
};

// The blank-form ledger's rules, below the windows: what a save and a print
// put to the clerk about a record's 出生证编号, what a print records, who
// may receive stock. Each change writes its audit entry in the ledger's own
// transaction. Until the first batch is recorded nothing here asks or
// records anything. The ledger is where the register is: data/zj.kx beside
// the record files, or the server's tables, shared by every workstation.
class 证件台账
{
public:
    explicit 证件台账(RunState &run);

    QString 文件() const; // <root>/data/zj.kx
    bool 已启用() const;
    // The ledger where the register keeps it; null (error says why) when it
    // cannot be reached, or when create is false and there is none yet.
    std::unique_ptr<ledger::LedgerStore> 打开(bool create, QString *error = nullptr) const;

    // What the save or print of a record bearing this serial should be asked
    // about: a serial not in stock, issued to another record, or spoiled, and
    // (ledger or none) another record of the register bearing it, unless
    // this one is voided. recordId: the register record's id (0 for one not
    // yet saved).
    std::optional<数据问题> 检查编号(const QString &serial, qint64 recordId, bool printing, bool voided = false) const;

    // ---- changes; each returns empty when written, else why not (for the clerk)
    QString 入库(ledger::入库批次 batch); // administrators only
    QString 登记废证(const QString &serial, const QString &reason, const QString &note);

    // What a print of the record on that serial records.
    struct 打印安排
    {
        enum class 种类 {
            不记,     // the ledger is off, or the record has no serial
            签发,     // 首次签发, or a 换发/补发 after the old form was spoiled
            同证重印, // the record's live form is this very serial
            换证,     // the record's live form is another serial: it is spoiled first
        };
        种类 情形 = 种类::不记;
        QString 方式;
        QString 原因;
        ledger::签发记录 原签发; // 同证重印, 换证: the record's live issue
    };
    打印安排 打印前(qint64 recordId, const QString &serial) const;
    static bool 记入签发(const 打印安排 &plan);
    // After the job went through: the issue, with what was printed; for 换证
    // the old form spoiled with that reason, in the same transaction, and
    // the print's own audit entry (printEntry) with them, so a print that
    // spends a form is one durable write. False from 记入签发 when the plan
    // records nothing: the print's entry is then the caller's to write.
    QString 记下签发(const 打印安排 &plan, qint64 recordId, const store::RecordRow &printed,
                     const QString &spoilReason = {}, const QString &spoilNote = {},
                     const store::AuditCompanion *printEntry = nullptr);

    // ---- reading
    QList<ledger::入库批次> 批次() const;
    // Newest first, at most limit issues older than beforeId (0: the newest).
    QList<ledger::签发记录> 签发页(qint64 beforeId, int limit) const;
    QList<ledger::废证记录> 废证() const;
    // A record's history by one of its serials: every form issued to or
    // spoiled from the records that serial went to, oldest first.
    struct 历史行
    {
        QString 编号;
        QString 事项; // 首次签发, 换发, 补发, or 作废
        QString 原因;
        QString 操作员;
        QDateTime 时间;
    };
    QList<历史行> 记录历史(const QString &serial) const;
    ledger::对账结果 对账(const QDate &from, const QDate &to) const;
    // The same reconciliation as work for another thread: it reads the
    // ledger through a connection or file of its own.
    std::function<ledger::对账结果()> 对账任务(const QDate &from, const QDate &to) const;

private:
    // The ledger's part of 检查编号.
    std::optional<数据问题> 台账检查(const QString &serial, qint64 recordId, bool printing) const;

    RunState &m_run;
};

// The state as the clerk reads it: "在库", "已于…签发给记录…", "已作废".
QString 状态文字(const ledger::证件状态 &state);

} // namespace session

#endif // Q_MOC_RUN
