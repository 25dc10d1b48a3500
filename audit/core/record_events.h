#pragma once

#include "audit/core/audit_log.h"

// The entries of the register's own operations, each handed to the record
// file's write so it is kept in the same transaction.
namespace audit {

// A new certificate: every value entered.
写入随改动 新增条目(const session::经手 &who, const store::FieldList &fields, const QVariantList &values);
// A change: each changed field before → after; a certificate voided by it
// (or revived) is that event.
写入随改动 修改条目(const session::经手 &who, const store::FieldList &fields, const store::RecordRow &before,
                    const QVariantList &after);
// A deletion: the whole record as it was, so nothing goes without a trace.
写入随改动 删除条目(const session::经手 &who, const store::FieldList &fields, const store::RecordRow &before);

} // namespace audit
