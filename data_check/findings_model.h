#pragma once

#include "data_check/core/register_check.h"

#include <QAbstractTableModel>

namespace data_check {

// The findings of one check as a table: 记录号, 出生证编号, 新生儿姓名, 字段,
// 问题. The record number is given as a number, so sorting by it is numeric.
class FindingsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    static QStringList headers();

    void setFindings(QList<发现> findings);
    const 发现 &finding(int row) const { return m_findings.at(row); }
    const QList<发现> &findings() const { return m_findings; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<发现> m_findings;
};

} // namespace data_check
