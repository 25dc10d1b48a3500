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
// How many records a benchmark's register holds: XIUHE_BENCH_RECORDS when it
// is set (`make bench-1m` sets a million), else 200,000. A value that is not
// a positive number ends the run rather than measure something else.
int registerRecords();

} // namespace bench
