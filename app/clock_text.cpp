/*
 * Turns a time into clock text piece by piece: minute 5 goes through twoDigits and comes out as
 * 05.
 */
#include "app/clock_text.h"

using namespace Qt::StringLiterals;

namespace app {
namespace {

QString twoDigits(int number)
{
    return number < 10 ? u"0"_s + QString::number(number) : QString::number(number);
}

} // namespace

QString 时钟文字(const QTime &time)
{
    return QString::number(time.hour()) + u"："_s + twoDigits(time.minute()) + u"："_s + twoDigits(time.second());
}

} // namespace app
