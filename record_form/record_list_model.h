#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QDateTime>
#include <QString>

namespace store {
class RecordEngine;
}

namespace record_form {

// The record list beside the form: row i is record i + 1 of one record file,
// with the newborn's name and birth date. Rows are read from the engine only
// when the view asks for them, a window of rows in one read, so refilling
// costs the same for ten records as for a million. A long file's rows are
// also offered to the view in growing batches (fetchMore), so the view lays
// out a few thousand rows, not a million, before the window shows; the form
// has the rows up to the shown record offered at once, so that one is listed.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordListModel(store::RecordEngine &engine, QObject *parent = nullptr);

    // Lists the records of that file as it stands now.
    void refill(const QString &alias);
    QString alias() const { return m_alias; }

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // 2003/03/05: the year as it stands, month and day in two digits.
    static QString listDate(const QDateTime &value);

private:
    struct Row
    {
        QString name;
        QString birth;
    };

    const Row *row(int row) const;

    store::RecordEngine &m_engine;
    QString m_alias;
    int m_count = 0;
    int m_offered = 0; // rows the view has been given so far
    // A few screens' worth of rows, so scrolling back and forth rereads nothing.
    mutable QCache<int, Row> m_cache{2048};
};

} // namespace record_form
