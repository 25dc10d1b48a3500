/*
 * Prints the benchmarks' figures, times their work and reads the register size from the
 * environment. A failure ends the whole process with status 1, so callers carry on after fail
 * without a return.
 */
#include "support/bench_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

void print(const char *name, double value, int decimals)
{
    std::printf("%s: %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

void fail(const QString &what)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), what.toLocal8Bit().constData());
    std::exit(1);
}

// Sorts its own copy, leaving the caller's order alone. The list must not be empty; an even count
// gives the upper middle, the 101st of 200.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

int registerRecords()
{
    constexpr int standard = 200'000;
    const QByteArray given = qgetenv("XIUHE_BENCH_RECORDS").trimmed();
    if (given.isEmpty())
        return standard;
    bool ok = false;
    const int records = given.toInt(&ok);
    if (!ok || records <= 0)
        fail(QStringLiteral("XIUHE_BENCH_RECORDS is not a positive number: ") + QString::fromLocal8Bit(given));
    return records;
}

} // namespace bench
