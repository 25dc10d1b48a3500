#pragma once

#include <QString>

namespace testing_support {

// The 出生证编号 a fixture gives the record it appends as the register's
// recordNumber-th, unless the test names one: each number is one printed
// form, so records that share one are questioned at every save and print.
// The first-run record, the first, keeps its own (20030917).
inline QString fixtureSerial(int recordNumber)
{
    return QString::number(20030916 + recordNumber);
}

} // namespace testing_support
