#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace bench {

// One `name: value` line on standard output, flushed at once so a long run
// shows its figures as they come.
void print(const char *name, double value, int decimals = 3);
// Says what went wrong, under the program's name, and ends the run.
[[noreturn]] void fail(const QString &what);
double median(std::vector<double> values);
double seconds(const std::function<void()> &work);

} // namespace bench
