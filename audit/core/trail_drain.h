#pragma once

#include <QString>

namespace session {
class Session;
} // namespace session

// When the entries waiting in the record files' outboxes move into the trail
// (store/audit_outbox.h). A save pays only for its own file's commit; the
// trail's two-file commit comes a moment later, for every entry that waits
// by then, and always before the trail is read or the record files are
// taken as a whole (the viewer and its chain check, the start-up check,
// backup, restore, merge, start-up and exit). A standalone entry (记下)
// moves the waiting ones in first, in its own transaction.
namespace audit {

// How long after an audited change its drain follows (later changes do not
// put it off, so during steady work the trail is at most this far behind).
// The entry is durable in its file already, so the delay only decides how
// many entries share one drain, a commit of the trail and the files
// together that costs about what an audited save used to: long enough that
// a record and the print that usually follows it (whose standalone entry
// takes the waiting ones along in its own transaction), or a few quick
// corrections, share one; short enough that someone reading .audit.kx by
// hand finds it seldom behind and the outboxes stay small.
inline constexpr int 移入延迟毫秒 = 10'000;

// Moves every waiting entry into the trail now. False (why in error, and a
// warning) when the trail or a record file refused: the entries then wait
// where they are, each still in exactly one place.
bool 移入日志(const session::Session &session, QString *error = nullptr);
bool 移入日志(const QString &trailPath, QString *error = nullptr);

// Asks for a drain of that trail 移入延迟毫秒 from now, unless one is asked
// for already: it runs on this thread's event loop. Without a running event
// loop nothing happens (a tool drains for itself, and start-up drains what
// was left).
void 稍后移入(const QString &trailPath);

} // namespace audit
