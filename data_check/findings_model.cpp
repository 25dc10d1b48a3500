/*
 * Holds the findings in record order and never moves them; sorting only rearranges a second list
 * of indices that says which finding stands in which row. That list always has one entry per
 * finding, so the two are replaced together. New findings are ordered by the column last sorted
 * by, then swapped in under a model reset, while a sort by the user keeps selected rows on their
 * findings.
 */
#include "data_check/findings_model.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace data_check {

// The column count comes from this list, and the column numbers in data() and orderOf() follow its
// order, so a new column means changing all three.
QStringList FindingsModel::headers()
{
    return {u"记录号"_s, u"出生证编号"_s, u"新生儿姓名"_s, u"字段"_s, u"问题"_s};
}

void FindingsModel::setFindings(QList<发现> findings)
{
    show(ordered(std::move(findings)));
}

FindingsModel::Ordered FindingsModel::ordered(QList<发现> findings) const
{
    Ordered next;
    // Must come before the move, which leaves the parameter empty.
    next.shown = orderOf(findings);
    next.findings = std::move(findings);
    return next;
}

void FindingsModel::show(Ordered next)
{
    beginResetModel();
    m_findings = std::move(next.findings);
    m_shown = std::move(next.shown);
    endResetModel();
}

void FindingsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Fetched after the signal, because views may create persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> shownBefore;
    // Notes the finding behind each index, as the row numbers lose their meaning once the order
    // changes.
    for (const QModelIndex &index : before)
        shownBefore.push_back(m_shown.at(size_t(index.row())));
    m_sortColumn = column;
    m_sortOrder = order;
    arrange();
    // Selected and current rows follow their findings to where they now stand.
    std::vector<int> rowOf(m_shown.size());
    // Inverts the order: m_shown {2, 0, 1} gives rowOf {1, 2, 0}, so finding 0 now stands in row
    // 1.
    for (size_t row = 0; row < m_shown.size(); ++row)
        rowOf[size_t(m_shown[row])] = int(row);
    QModelIndexList after;
    for (size_t i = 0; i < shownBefore.size(); ++i)
        after << index(rowOf[size_t(shownBefore[i])], before.at(qsizetype(i)).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FindingsModel::arrange()
{
    m_shown = orderOf(m_findings);
}

std::vector<qsizetype> FindingsModel::orderOf(const QList<发现> &findings) const
{
    std::vector<qsizetype> shown(size_t(findings.size()));
    std::iota(shown.begin(), shown.end(), 0);
    const auto text = [&findings, this](qsizetype i) -> const QString & {
        const 发现 &f = findings.at(i);
        switch (m_sortColumn) {
        case 1:
            return f.出生证编号;
        case 2:
            return f.新生儿姓名;
        case 3:
            return f.字段;
        default:
            // Column 4; column 0 returns below before this lambda is ever called.
            return f.说明;
        }
    };
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Record order is the findings' own: ascending by record number needs no sorting.
    if (m_sortColumn == 0) {
        // Compares with > instead of reversing the list, so findings of one record keep their
        // order: records 3, 3, 7 are shown as indices 2, 0, 1.
        if (descending)
            std::stable_sort(shown.begin(), shown.end(), [&findings](qsizetype a, qsizetype b) {
                return findings.at(a).记录号 > findings.at(b).记录号;
            });
        return shown;
    }
    std::stable_sort(shown.begin(), shown.end(), [&](qsizetype a, qsizetype b) {
        const int compared = text(a).compare(text(b));
        // Equal texts give false in both directions, as std::stable_sort requires.
        return descending ? compared > 0 : compared < 0;
    });
    return shown;
}

int FindingsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, the cells have no children.
    return parent.isValid() ? 0 : int(m_findings.size());
}

int FindingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headers().size());
}

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    // Past the last row the answer is an empty value, where finding() would throw.
    if (!index.isValid() || size_t(index.row()) >= m_shown.size())
        return {};
    const 发现 &f = finding(index.row());
    if (role == Qt::ToolTipRole && index.column() == 4)
        return f.说明;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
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
