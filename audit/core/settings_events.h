#pragma once

#include "audit/core/audit_log.h"
#include "store/record_engine.h"

#include <QVariantMap>

// The entries of changes to the template and the print and report settings:
// each changed field before → after, from the record the write goes to.
namespace audit {

写入随改动 设置条目(const session::经手 &who, const QString &event, const store::ConstRecordHandle &file,
                    const QVariantList &values);
写入随改动 设置条目(const session::经手 &who, const QString &event, const store::ConstRecordHandle &file,
                    const QVariantMap &valuesByField);

} // namespace audit
