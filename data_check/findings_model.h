#pragma once

#include "data_check/core/register_check.h"

#include <QAbstractTableModel>

#include <vector>

namespace data_check {

// The findings of one check as a table: 记录号, 出生证编号, 新生儿姓名, 字段,
// 问题. The record number is given as a number, so sorting by it is numeric.
// The model sorts itself, on the findings' own values (a sorting proxy asks
// for every cell as a QVariant: seconds for a million findings), and keeps
// the findings in record order beside the order shown.
class FindingsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    static QStringList headers();

    // In record order, as the check gives them; shown in the order last sorted by.
    void setFindings(QList<发现> findings);
    // The same in two steps, each short enough to run between two turns of
    // the event loop on a million findings: ordered (nothing shown changes
    // yet), then shown. Sorting meanwhile makes the ordered ones stale.
    struct Ordered
    {
        QList<发现> findings;
        std::vector<qsizetype> shown;
    };
    Ordered ordered(QList<发现> findings) const;
    void show(Ordered next);
    // The finding shown in that row.
    const 发现 &finding(int row) const { return m_findings.at(m_shown.at(row)); }
    // All of them, in record order.
    const QList<发现> &findings() const { return m_findings; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable: findings alike in that column stay in record order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void arrange();
    std::vector<qsizetype> orderOf(const QList<发现> &findings) const;

    QList<发现> m_findings;
    std::vector<qsizetype> m_shown; // row -> index into m_findings
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace data_check
