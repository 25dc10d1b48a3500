#pragma once

#include "ledger/core/ledger_file.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace testing_support {

// A received batch of Q-serials first–last, as an archive's ledger or the
// register's own holds it before a merge or restore carries it over.
inline ledger::入库批次 ledgerBatch(qint64 first, qint64 last)
{
    ledger::入库批次 b;
    b.日期 = QDate(2026, 3, 1);
    b.来源 = QStringLiteral("省卫生健康委员会");
    b.前缀 = QStringLiteral("Q");
    b.位数 = 9;
    b.起号 = first;
    b.止号 = last;
    b.张数 = last - first + 1;
    b.时间 = QDateTime(b.日期, QTime(8, 0));
    return b;
}

// A first issue of serial to the record-th record, the day after the batch came.
inline ledger::签发记录 ledgerIssue(const QString &serial, qint64 record)
{
    return {0,
            serial,
            record,
            QStringLiteral("首次签发"),
            {},
            QStringLiteral("李护士"),
            QDateTime({2026, 3, 2}, QTime(9, 0)),
            {}};
}

} // namespace testing_support
