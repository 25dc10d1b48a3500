/*
 * Reads the system clock as a local date and time.
 */
#include "platform/core/clock.h"

namespace platform {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace platform
