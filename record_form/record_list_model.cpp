#include "record_form/record_list_model.h"

#include "store/date_text.h"
#include "store/record_engine.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace record_form {

namespace {

// Enough rows for any screen; more come as the list is scrolled down.
constexpr int firstBatch = 4096;

} // namespace

RecordListModel::RecordListModel(store::RecordEngine &engine, QObject *parent)
    : QAbstractTableModel(parent), m_engine(engine)
{
}

void RecordListModel::refill(const QString &alias)
{
    beginResetModel();
    m_alias = alias;
    m_cache.clear();
    m_count = m_engine.file(alias).recordCount();
    m_offered = std::min(m_count, firstBatch);
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_offered;
}

bool RecordListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_offered < m_count;
}

void RecordListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Batches double: the far end of a million records is a few fetches away.
    const int more = std::min(m_count - m_offered, std::max(firstBatch, m_offered));
    beginInsertRows({}, m_offered, m_offered + more - 1);
    m_offered += more;
    endInsertRows();
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    // The columns are narrow (a four-character name does not fit): the tip shows the whole value.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() || index.row() >= m_offered)
        return {};
    const Row *texts = row(index.row());
    if (!texts)
        return {};
    return index.column() == 0 ? texts->name : texts->birth;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == 0)
        return u"姓名"_s;
    if (section == 1)
        return u"出生时间"_s;
    return {};
}

QString RecordListModel::listDate(const QDateTime &value)
{
    const QDate date = (value.isValid() ? value : store::dates::unset()).date();
    return u"%1/%2/%3"_s.arg(date.year()).arg(date.month(), 2, 10, QChar(u'0')).arg(date.day(), 2, 10, QChar(u'0'));
}

const RecordListModel::Row *RecordListModel::row(int row) const
{
    if (const Row *cached = m_cache.object(row))
        return cached;
    // A window of rows in one read: the view asks for a screenful at a time.
    constexpr int windowRows = 64;
    const int first = row - row % windowRows;
    int at = first;
    const bool read = m_engine.file(m_alias).scan(
        {u"新生儿姓名"_s, u"出生时间"_s}, first + 1, std::min(windowRows, m_count - first),
        [&](std::span<const store::ScanValue> values) {
            auto *texts = new Row;
            texts->name = values[0].text.toString();
            texts->birth = listDate(values[1].date.isNull() ? QDateTime() : values[1].date.startOfDay());
            m_cache.insert(at++, texts);
        });
    if (!read)
        return nullptr;
    return m_cache.object(row);
}

} // namespace record_form
