#pragma once

#include "audit/core/audit_log.h"
#include "ledger/core/ledger_entries.h"

// The entries of the blank-form ledger's changes, each handed to the
// ledger's write so it is kept in the same transaction.
namespace audit {

写入随改动 入库条目(const session::经手 &who, const ledger::入库批次 &batch);
// babyName: of the record the form went to, where there is one.
写入随改动 签发条目(const session::经手 &who, const ledger::签发记录 &issue, const QString &babyName);
写入随改动 废证条目(const session::经手 &who, const ledger::废证记录 &spoiled);

} // namespace audit
