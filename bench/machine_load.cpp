// The machine's load, so a noisy run of the benchmarks can be told apart:
// the one-minute load average, as /proc/loadavg gives it, under the name
// given (load_average_1m unless told).
#include "support/bench_output.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        bench::fail(u"cannot read /proc/loadavg"_s);
    bool ok = false;
    const double load = file.readAll().split(' ').value(0).toDouble(&ok);
    if (!ok)
        bench::fail(u"/proc/loadavg holds no load average"_s);
    const QByteArray name = argc > 1 ? QByteArray(argv[1]) : QByteArray("load_average_1m");
    bench::print(name.constData(), load, 2);
    return 0;
}
