#include "record_form/record_list_model.h"

#include "store/date_text.h"
#include "store/record_engine.h"

using namespace Qt::StringLiterals;

namespace record_form {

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
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    // The columns are narrow (a four-character name does not fit): the tip shows the whole value.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() || index.row() >= m_count)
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
    const store::ConstRecordHandle listed = std::as_const(m_engine).file(m_alias);
    auto *texts = new Row;
    texts->name = listed.readAt(row + 1, u"新生儿姓名"_s).toString();
    texts->birth = listDate(listed.readAt(row + 1, u"出生时间"_s).toDateTime());
    m_cache.insert(row, texts);
    return texts;
}

} // namespace record_form
