#pragma once

#include "ledger/core/ledger_entries.h"
#include "store/audit_companion.h"
#include "store/field_def.h"
#include "store/record_row.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace server {
class ServerLink;
}

namespace session {

// Who makes a change and where its entry goes, as the audit trail needs
// them: the operator, the clock that dates the entry, and the trail (the
// file beside the record files, or the server's when the register is kept
// on one).
struct 经手
{
    QString 操作员;
    const platform::Clock *时钟 = nullptr;
    QString 日志;
    server::ServerLink *服务器 = nullptr;
};

// The audit entries of the changes the session makes itself (certificates,
// users, the blank-form ledger), each handed to the change's write so it is
// kept in the same transaction. The audit trail above builds them
// (audit/core/change_entries.h); the session knows them only through this.
class 改动留痕
{
public:
    using 条目 = std::unique_ptr<store::AuditCompanion>;
    virtual ~改动留痕() = default;

    virtual 条目 新增记录(const 经手 &who, const store::FieldList &fields, const QVariantList &values) const = 0;
    virtual 条目 修改记录(const 经手 &who, const store::FieldList &fields, const store::RecordRow &before,
                          const QVariantList &after) const = 0;
    virtual 条目 删除记录(const 经手 &who, const store::FieldList &fields, const store::RecordRow &before) const = 0;

    virtual 条目 添加用户(const 经手 &who, const QString &name, const QString &type) const = 0;
    virtual 条目 修改用户(const 经手 &who, const store::RecordRow &before, const QString &name, const QString &question,
                          const std::optional<QString> &type, bool passwordSet, bool answerSet) const = 0;
    virtual 条目 删除用户(const 经手 &who, const store::RecordRow &before) const = 0;

    virtual 条目 入库(const 经手 &who, const ledger::入库批次 &batch) const = 0;
    virtual 条目 签发(const 经手 &who, const ledger::签发记录 &issue, const QString &babyName) const = 0;
    virtual 条目 废证(const 经手 &who, const ledger::废证记录 &spoiled) const = 0;
};

} // namespace session
