#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariantList>

#include <span>

namespace store {
class RecordRow;
}

namespace session {

// Something on a certificate that is very likely typed wrong. A certificate is
// a numbered legal form: a wrong identity number or date voids it, so the
// clerk is asked before it is saved or printed. The clerk may know better
// (a real 46-week pregnancy), so a finding never refuses anything by itself.
struct 数据问题
{
    QStringList 字段; // the fields it concerns; the clerk is sent to the first
    QString 说明;     // what is wrong and what was expected, in the clerk's words

    friend bool operator==(const 数据问题 &, const 数据问题 &) = default;
};

// values: one certificate in the order of store::schema::证明字段(); now: the
// program's clock. A voided certificate gives nothing: it will never be issued.
QList<数据问题> 数据检查(const QVariantList &values, const QDateTime &now);
QList<数据问题> 数据检查(const store::RecordRow &record, const QDateTime &now);
// The fields the rules read, for reading no more than they need.
const QStringList &数据检查字段();

// One value as the rules read it, for callers that read records their own
// way: the text as the record file stores it, or for a date-time its date and
// time of day on the wall clock. A view, so a whole register is checked
// without a string made per value.
struct 检查值
{
    QUtf8StringView 文本; // untrimmed; empty for a date-time; 是否作废 is "1" when voided
    QDate 日期;           // of a date-time; null when unset (or before 1900)
    int 秒 = 0;           // of a date-time: seconds since midnight
};
// Checks certificates read that way against one clock, worked out once for
// however many there are. Dates and times are compared with now's wall-clock
// date and time.
class 数据检查器
{
public:
    explicit 数据检查器(const QDateTime &now);
    // values: one for each of 数据检查字段(), in that order.
    QList<数据问题> operator()(std::span<const 检查值> values) const;

    struct 时钟
    {
        QDate 日期;
        int 秒 = 0;
        int 年 = 0;
        int 月 = 0;
        int 日 = 0;
    };

private:
    时钟 m_now;
};

// The text of the box that asks: every finding, numbered, then the question.
QString 数据检查提问(const QList<数据问题> &findings, const QString &question);

// The date of birth a 15- or 18-character identity number carries, when it is
// a real date; invalid otherwise.
QDate 身份证出生日期(const QString &number);

} // namespace session

#endif // Q_MOC_RUN
