#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace store::dates {

// The value an unset date-time reads as: a date before 1900.
QDateTime unset();
bool isUnset(const QDateTime &value); // null, invalid or before 1900

// "2003年12月13日"
QString dateText(const QDate &date);
// Text form shown in the form's date boxes, year first: "2003年12月13日21时3分";
// a value at midnight shows the date only; seconds show only when not zero.
// An unset value gives its own year (below 1900), callers decide what to show.
QString dateTimeText(const QDateTime &value);
// Accepts the forms dateTimeText() writes, "2003年12月13日21时3分", "2003年12月13日",
// and ISO-like "2003-12-13 21:03[:05]" / "2003/12/13 21:03". Blank or unreadable: unset().
QDateTime parse(const QString &text);
// Whether the text is written as a date-time is, whether or not that date
// exists (2月30日 is written right and exists not).
bool hasDateForm(const QString &text);

// Storage form: ISO 8601 "YYYY-MM-DD HH:MM:SS"; unset values are stored as NULL.
QString toStorage(const QDateTime &value);
QDateTime fromStorage(const QString &text);

} // namespace store::dates
