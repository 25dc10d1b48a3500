/*
 * Presents the findings as a flat, read-only table, one row each. The column count comes from the
 * headings, and data() picks the field by column number, so both must change together.
 */
#include "data_check/findings_model.h"

using namespace Qt::StringLiterals;

namespace data_check {

QStringList FindingsModel::headers()
{
    return {u"记录号"_s, u"出生证编号"_s, u"新生儿姓名"_s, u"字段"_s, u"问题"_s};
}

void FindingsModel::setFindings(QList<发现> findings)
{
    // The reset makes attached views and proxies drop indexes into the old list.
    beginResetModel();
    m_findings = std::move(findings);
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    // Findings have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_findings.size());
}

int FindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headers().size());
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_findings.size())
        return {};
    const 发现 &f = m_findings.at(index.row());
    // The full explanation is offered as a tooltip because the column may cut it short.
    if (role == Qt::ToolTipRole && index.column() == 4)
        return f.说明;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        // Kept as an integer so that sorting is numeric.
        return f.记录号;
    case 1:
        return f.出生证编号;
    case 2:
        return f.新生儿姓名;
    case 3:
        return f.字段;
    case 4:
        return f.说明;
    }
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers().size())
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace data_check
