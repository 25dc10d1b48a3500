#pragma once

#include <QString>

namespace store {
class RecordEngine;
}

namespace session {

// While a query result is in view the form shows copies; a change, a void or a
// delete must reach the register record the shown copy was made from. Makes
// the register `sj` current at that record (following a copy of a copy back),
// or, when the main window shows `sj` itself, simply makes it current. False
// when the register record no longer exists.
bool 选择登记记录(store::RecordEngine &engine, const QString &shownAlias);

} // namespace session
