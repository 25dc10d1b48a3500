#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The rows of the blank-form ledger, as its windows and rules speak of them.
namespace ledger {

// One delivery of blank forms. A batch is never changed: a mistake is put
// right by a new batch that names the one it replaces (更正), which then no
// longer counts.
struct 入库批次
{
    qint64 id = 0;
    QDate 日期;
    QString 来源;
    QString 前缀;
    int 位数 = 0;
    qint64 起号 = 0;
    qint64 止号 = 0;
    qint64 张数 = 0;
    qint64 更正 = 0; // the batch this one replaces; 0: none
    QString 说明;
    QString 操作员;
    QDateTime 时间;
    bool 已被更正 = false;

    QString 起始编号() const;
    QString 终止编号() const;
};

namespace 签发方式 {
inline const QString 首次签发 = QStringLiteral("首次签发");
inline const QString 换发 = QStringLiteral("换发");
inline const QString 补发 = QStringLiteral("补发");
} // namespace 签发方式

namespace 废证原因 {
inline const QString 打印错误 = QStringLiteral("打印错误");
inline const QString 污损 = QStringLiteral("污损");
inline const QString 遗失 = QStringLiteral("遗失");
inline const QString 其他 = QStringLiteral("其他");
QStringList 全部();
} // namespace 废证原因

// A form printed for a certificate record; 打印内容 keeps what was printed on
// it, as "字段：值" lines, whatever the record says later.
struct 签发记录
{
    qint64 id = 0;
    QString 编号;
    qint64 记录 = 0; // the register record's id
    QString 方式;
    QString 原因;
    QString 操作员;
    QDateTime 时间;
    QString 打印内容;
};

struct 废证记录
{
    qint64 id = 0;
    QString 编号;
    QString 原因;
    QString 说明;    // the reason in words; needed for 其他
    qint64 记录 = 0; // the record it had been issued to; 0: a blank form
    QString 操作员;
    QDateTime 时间;
};

enum class 证件状况 {
    在库,     // received and neither issued nor spoiled
    不在库存, // no batch holds it
    已签发,
    已作废,
};

struct 证件状态
{
    证件状况 状况 = 证件状况::不在库存;
    qint64 记录 = 0; // 已签发: to which record
    QString 操作员;
    QDateTime 时间;
};

} // namespace ledger
