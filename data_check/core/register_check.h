#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace store {
class RecordHandle;
}

// Checks every certificate of a record file at once: each record by the same
// rules a save asks about, and the register as a whole for what no single
// record shows (one printed form used twice, one birth entered twice).
namespace data_check {

struct 发现
{
    int 记录号 = 0; // in the checked file
    QString 出生证编号;
    QString 新生儿姓名;
    QString 字段; // the fields it concerns, joined with "、"
    QString 说明;

    friend bool operator==(const 发现 &, const 发现 &) = default;
};

} // namespace data_check

// A register can give millions of findings: moved in memory as they are,
// the list grows in place instead of copying every finding each time.
Q_DECLARE_TYPEINFO(data_check::发现, Q_RELOCATABLE_TYPE);

namespace data_check {

struct 检查结果
{
    QList<发现> 发现列表; // by record number, then in the order of the rules
    int 记录数 = 0;       // records read, voided ones included
    int 作废数 = 0;       // voided: counted, never checked
    bool 已取消 = false;
};

// Called now and then with the records read so far and the file's count;
// returning false stops the check (the result then says 已取消).
using 进度 = std::function<bool(int done, int total)>;

// One pass over the columns the rules read; duplicates are found by hashing
// and sorting, and only the records that may be one are read again, so the
// cost grows with the register as reading it does. now: the program's
// clock. False (error says why) when the file cannot be read.
bool 检查记录文件(store::RecordHandle file, const QDateTime &now, const 进度 &progress, 检查结果 *result,
                  QString *error);

} // namespace data_check

#endif // Q_MOC_RUN
