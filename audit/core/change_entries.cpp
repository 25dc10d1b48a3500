/*
 * Implements the session's 改动留痕 interface by passing each change to the function that builds its
 * entry and moving the result to the heap. The session can thus log its changes through the
 * interface without depending on the audit code. One shared object serves every caller, which
 * works because it holds no state.
 */
#include "audit/core/change_entries.h"

#include "audit/core/ledger_events.h"
#include "audit/core/record_events.h"
#include "audit/core/user_events.h"

namespace audit {

namespace {

// Entry is deduced from the builder's return value, so the object is stored under its concrete
// type before the pointer converts to the session's 条目 type.
template <typename Entry> session::改动留痕::条目 held(Entry entry)
{
    return std::make_unique<Entry>(std::move(entry));
}

// Inside this class 条目 means the pointer type inherited from the interface, not the function of
// that name in audit_log.h.
class 改动条目实现 final : public session::改动留痕
{
public:
    条目 新增记录(const session::经手 &who, const store::FieldList &fields, const QVariantList &values) const override
    {
        return held(新增条目(who, fields, values));
    }
    条目 修改记录(const session::经手 &who, const store::FieldList &fields, const store::RecordRow &before,
                  const QVariantList &after) const override
    {
        return held(修改条目(who, fields, before, after));
    }
    条目 删除记录(const session::经手 &who, const store::FieldList &fields,
                  const store::RecordRow &before) const override
    {
        return held(删除条目(who, fields, before));
    }
    条目 添加用户(const session::经手 &who, const QString &name, const QString &type) const override
    {
        return held(添加用户条目(who, name, type));
    }
    // The password and the security answer come only as flags saying whether they were set, so
    // their text can't reach an entry from here.
    条目 修改用户(const session::经手 &who, const store::RecordRow &before, const QString &name,
                  const QString &question, const std::optional<QString> &type, bool passwordSet,
                  bool answerSet) const override
    {
        return held(修改用户条目(who, before, name, question, type, passwordSet, answerSet));
    }
    条目 删除用户(const session::经手 &who, const store::RecordRow &before) const override
    {
        return held(删除用户条目(who, before));
    }
    条目 入库(const session::经手 &who, const ledger::入库批次 &batch) const override
    {
        return held(入库条目(who, batch));
    }
    条目 签发(const session::经手 &who, const ledger::签发记录 &issue, const QString &babyName) const override
    {
        return held(签发条目(who, issue, babyName));
    }
    条目 废证(const session::经手 &who, const ledger::废证记录 &spoiled) const override
    {
        return held(废证条目(who, spoiled));
    }
};

} // namespace

// Created on the first call, which the language makes thread-safe, and kept until the program
// exits, so a session may hold on to the reference.
const session::改动留痕 &改动条目()
{
    static const 改动条目实现 entries;
    return entries;
}

} // namespace audit
