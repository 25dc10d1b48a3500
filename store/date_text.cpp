/*
 * Turns date-times into Chinese display text and ISO storage text and reads both back, with one
 * fixed value standing for "no date". Reading goes through matchForm() to pick the written form,
 * then build() to check the numbers; whatever fails there comes back as unset() rather than as an
 * error. toStorage() gives an empty text for such a value.
 */
#include "store/date_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace store::dates {

namespace {

const QString storageFormat = u"yyyy-MM-dd HH:mm:ss"_s;

QDateTime build(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return unset();
    const QDateTime value(date, time);
    // A real date before 1900, say 1850-01-01, is turned into the one unset() value, so it
    // compares equal to a failed parse.
    return isUnset(value) ? unset() : value;
}

int capturedInt(const QRegularExpressionMatch &match, int group)
{
    // A group the text left out captures as empty and counts 0: "2003年12月13日21时" has no minute or
    // second and reads as 21:00:00.
    return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
}

} // namespace

QDateTime unset()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool isUnset(const QDateTime &value)
{
    return value.isNull() || !value.isValid() || value.date().year() < 1900;
}

QString dateText(const QDate &date)
{
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

QString dateTimeText(const QDateTime &value)
{
    const QDateTime shown = value.isValid() ? value : unset();
    QString text = dateText(shown.date());
    const QTime time = shown.time();
    if (time == QTime(0, 0))
        return text;
    // Minutes are written even when 0, as the pattern in matchForm() takes seconds only after
    // them: 21:00:05 gives "21时0分5秒".
    text += u"%1时%2分"_s.arg(time.hour()).arg(time.minute());
    if (time.second() != 0)
        text += u"%1秒"_s.arg(time.second());
    return text;
}

namespace {

// The written forms a date-time is read in: "2003年12月13日21时3分" and "2003-12-13 21:03".
QRegularExpressionMatch matchForm(const QString &text)
{
    static const QRegularExpression chinese(
        uR"(^\s*(\d{4})\s*年\s*(\d{1,2})\s*月\s*(\d{1,2})\s*日\s*(?:(\d{1,2})\s*[时点]\s*(?:(\d{1,2})\s*分\s*(?:(\d{1,2})\s*秒)?)?)?\s*$)"_s);
    static const QRegularExpression iso(
        uR"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:(?:\s+|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"_s);
    QRegularExpressionMatch match = chinese.match(text);
    return match.hasMatch() ? match : iso.match(text);
}

} // namespace

QDateTime parse(const QString &text)
{
    const QRegularExpressionMatch match = matchForm(text);
    if (!match.hasMatch())
        return unset();
    return build(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3), capturedInt(match, 4),
                 capturedInt(match, 5), capturedInt(match, 6));
}

bool hasDateForm(const QString &text)
{
    return matchForm(text).hasMatch();
}

QString toStorage(const QDateTime &value)
{
    if (isUnset(value))
        return {};
    return value.toString(storageFormat);
}

QDateTime fromStorage(const QString &text)
{
    if (text.trimmed().isEmpty())
        return unset();
    const QDateTime value = QDateTime::fromString(text, storageFormat);
    if (value.isValid())
        return isUnset(value) ? unset() : value;
    // Text not in the exact storage form, such as "2003-12-13 21:03" without seconds, still gets a
    // second try here.
    return parse(text);
}

} // namespace store::dates
