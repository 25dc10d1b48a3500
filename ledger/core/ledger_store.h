#pragma once

#include "ledger/core/ledger_entries.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace store {
class AuditCompanion;
}

namespace ledger {

// One use of a form as a reconciliation reads it: the parts of its serial,
// when, and whether it was a spoil. The views last until the next use.
struct 用证
{
    QByteArrayView 前缀; // UTF-8
    int 位数 = 0;
    qint64 号码 = 0;
    QByteArrayView 时间; // as 时间文字 gives it, so it compares as bytes
    bool 作废 = false;
};

// Where the blank-form ledger is kept: a file in the data folder, or tables
// on the register's database server, shared by every workstation. The rules
// and windows above speak only to this. Rows are only ever added; a serial
// is issued once and spoiled once, whoever asks, and each change is one
// transaction together with its audit entry, or nothing.
class LedgerStore
{
public:
    virtual ~LedgerStore() = default;

    // Whether any batch was ever recorded: a ward without one meets the ledger nowhere.
    virtual bool 已启用() const = 0;

    // Each returns empty when written, else why not (for the clerk).
    virtual QString 入库(const 入库批次 &batch, const store::AuditCompanion *audit) = 0;
    // extra: further entries of the same event (the print's own), in the same transaction.
    virtual QString 签发(const 签发记录 &issue, QList<const store::AuditCompanion *> audits) = 0;
    virtual QString 作废(const 废证记录 &spoiled, const store::AuditCompanion *audit) = 0;
    // A reprint: the old form spoiled and the new one issued, both or neither.
    virtual QString 换证(const 废证记录 &spoiled, const 签发记录 &issue,
                         QList<const store::AuditCompanion *> audits) = 0;

    virtual 证件状态 状态(const QString &serial) const = 0;
    virtual QList<入库批次> 批次() const = 0;
    // Newest first, at most limit rows older than beforeId (0: the newest).
    virtual QList<签发记录> 签发页(qint64 beforeId, int limit) const = 0;
    virtual QList<废证记录> 废证() const = 0;
    // What a record was given: its issues and the forms spoiled from it.
    virtual QList<签发记录> 记录签发(qint64 recordId) const = 0;
    virtual QList<废证记录> 记录废证(qint64 recordId) const = 0;
    // The records the serial was issued to or spoiled from.
    virtual QList<qint64> 编号所属记录(const QString &serial) const = 0;

    // Every use before end (a 时间文字), a form's uses together and in time
    // order, forms in (prefix, width, number) order. Empty when all were
    // read, else why not.
    virtual QString 逐次用证(const QString &end, const std::function<void(const 用证 &)> &visit) const = 0;
};

} // namespace ledger
