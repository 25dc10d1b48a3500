#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QChart;
class QPagedPaintDevice;

namespace statistics {

struct 统计页
{
    QString 名称;
    QChart *图表 = nullptr; // shown in a view; null: the table alone
    const QAbstractItemModel *表格 = nullptr;
};

// One page per entry: the heading, the chart over the upper part and its
// table below, shrunk to fit. False when the device cannot be painted on.
bool 印统计页(QPagedPaintDevice &device, const QString &heading, const QList<统计页> &pages);

} // namespace statistics
