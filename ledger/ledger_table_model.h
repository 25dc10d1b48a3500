#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

namespace ledger {

// The rows of a ledger list, read a page at a time as the view scrolls, so a
// list of a million issued forms opens as fast as one of ten.
class LedgerTableModel : public QAbstractTableModel
{
public:
    // Gives the rows after the first `already`, at most `limit` of them.
    using Pages = std::function<QList<QStringList>(int already, int limit)>;

    LedgerTableModel(QStringList headers, Pages pages, QObject *parent = nullptr);

    // Everything read again from the first page.
    void reload();
    const QStringList &rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    static constexpr int pageRows = 500;

    QStringList m_headers;
    Pages m_pages;
    QList<QStringList> m_rows;
    bool m_more = true;
};

} // namespace ledger
