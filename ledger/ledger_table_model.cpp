/*
 * Serves rows to a view from a callback that reads them in pages. The constructor already calls it
 * through reload, so whatever the callback captures must be ready before the model is built. After
 * that, fetchMore appends pages until one comes back that is not exactly full.
 */
#include "ledger/ledger_table_model.h"

namespace ledger {

LedgerTableModel::LedgerTableModel(QStringList headers, Pages pages, QObject *parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_pages(std::move(pages))
{
    reload();
}

void LedgerTableModel::reload()
{
    beginResetModel();
    m_rows = m_pages(0, pageRows);
    // Only a full page suggests more. With 1200 rows the reads give 500, 500 and 200, then stop;
    // with exactly 500 a second read gives none and ends it.
    m_more = m_rows.size() == pageRows;
    endResetModel();
}

int LedgerTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LedgerTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row()).value(index.column());
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LedgerTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void LedgerTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    const QList<QStringList> page = m_pages(int(m_rows.size()), pageRows);
    m_more = page.size() == pageRows;
    if (page.isEmpty())
        return;
    // The last index is inclusive: 200 rows after the first 500 are announced as 500 to 699.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

} // namespace ledger
