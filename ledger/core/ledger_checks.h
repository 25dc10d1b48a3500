#pragma once

#include "ledger/core/ledger_entries.h"

#include <QString>

// What every ledger store refuses before it writes anything: empty or too
// wide texts, a batch whose count does not match its range, a spoil without
// its reason. Each returns empty when the row may be written, else why not.
namespace ledger {

QString 批次问题(const 入库批次 &batch);
QString 签发问题(const 签发记录 &issue);
QString 废证问题(const 废证记录 &spoiled);

// The refusals of a serial already used, as the clerk reads them.
QString 重复签发文字(const QString &serial);
QString 重复作废文字(const QString &serial);

} // namespace ledger
