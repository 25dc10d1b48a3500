#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "session/record_checks.h"

#include <QString>

#include <optional>

namespace session {

class RunState;

// The other records of the register, not voided, that bear this 出生证编号:
// each number stands for one printed form, so a save or a print of a second
// record on it is put to the clerk, naming the records that have it.
// recordId: the register record being saved or printed (0 for a new one).
// Found through the register's index: a save pays a look-up, not a scan.
std::optional<数据问题> 编号已用于其他记录(RunState &run, const QString &serial, qint64 recordId);

} // namespace session

#endif // Q_MOC_RUN
