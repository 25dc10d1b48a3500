#pragma once

#include "store/audit_entry.h"

#include <QList>
#include <QString>

#include <optional>

namespace testing_support {

// Every entry of the trail at that path, oldest first, each with its details;
// empty when there is no trail. The entries waiting in the outboxes of the
// record files beside it are drained into it first, as the viewer does.
QList<store::AuditEntry> auditEntries(const QString &trailPath);

// The newest entry's event and details, "event|item=before→after|item=value|…",
// for comparing with what an operation should have left; empty when none.
QString lastAuditLine(const QString &trailPath);

// The detail of that item, when the entry has one.
std::optional<store::AuditDetail> auditDetail(const store::AuditEntry &entry, const QString &item);

// What sqlite3 and a hash tool can do to the trail file: the entry's own
// hash made anew over its (changed) content and the hash stored before it.
bool rehashEntry(const QString &trailPath, qint64 seq);

} // namespace testing_support
