/*
 * Writes out a batch's first and last serial and lists the reasons for spoiling.
 */
#include "ledger/core/ledger_entries.h"

#include "ledger/core/form_serial.h"

namespace ledger {

QString 入库批次::起始编号() const
{
    return 证件编号{前缀, 位数, 起号}.文字();
}

QString 入库批次::终止编号() const
{
    return 证件编号{前缀, 位数, 止号}.文字();
}

QStringList 废证原因::全部()
{
    return {打印错误, 污损, 遗失, 其他};
}

} // namespace ledger
