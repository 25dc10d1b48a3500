#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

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
// For callers that read records their own way: value(position) gives the
// value of 数据检查字段().at(position), typed as a record row gives it.
using 按位读取 = std::function<QVariant(int position)>;
QList<数据问题> 数据检查(const 按位读取 &value, const QDateTime &now);

// The text of the box that asks: every finding, numbered, then the question.
QString 数据检查提问(const QList<数据问题> &findings, const QString &question);

// The date of birth a 15- or 18-character identity number carries, when it is
// a real date; invalid otherwise.
QDate 身份证出生日期(const QString &number);

} // namespace session

#endif // Q_MOC_RUN
