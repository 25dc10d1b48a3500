#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace ledger {

class LedgerStore;

// What a reconciliation names besides the figures.
struct 对账问题
{
    QString 类别; // 断号, 重复使用, 库外证件
    QString 编号; // a serial, or a run of them "Q440000005–Q440000009"
    QString 说明;

    friend bool operator==(const 对账问题 &, const 对账问题 &) = default;
};

namespace 问题类别 {
inline const QString 断号 = QStringLiteral("断号");
inline const QString 重复使用 = QStringLiteral("重复使用");
inline const QString 库外证件 = QStringLiteral("库外证件");
} // namespace 问题类别

// On hand at the start + received = issued + spoiled + on hand at the end,
// for the days 起 to 止. The two on-hand figures are counted form by form
// (received and not yet used), the flows event by event, so a form used
// twice or one from outside the stock shows as a difference, and each is
// named in 问题; a run of forms skipped over (断号) is named too, though
// still on hand.
struct 对账结果
{
    QDate 起;
    QDate 止;
    qint64 期初结存 = 0;
    qint64 本期入库 = 0;
    qint64 本期签发 = 0;
    qint64 本期作废 = 0;
    qint64 期末结存 = 0;
    QList<对账问题> 问题;
    QString 错误; // the ledger could not be read

    qint64 差额() const { return 期初结存 + 本期入库 - 本期签发 - 本期作废 - 期末结存; }
    bool 相符() const { return 错误.isEmpty() && 差额() == 0 && 问题.isEmpty(); }
};

对账结果 对账(const LedgerStore &ledger, const QDate &from, const QDate &to);

} // namespace ledger
