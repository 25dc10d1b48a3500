#include "users/user_settings_window_list_model.h"

#include "store/record_engine.h"

using namespace Qt::StringLiterals;

namespace users {

namespace {

enum Column { 姓名列, 密码列, 问题列, 答案列, 类型列, 列数 };

} // namespace

UserListModel::UserListModel(QObject *parent) : QAbstractTableModel(parent)
{
}

QString UserListModel::mask()
{
    return u"******"_s;
}

void UserListModel::refill(const store::RecordEngine &engine)
{
    beginResetModel();
    m_rows.clear();
    const int count = engine.recordCount();
    m_rows.reserve(count);
    for (int number = 1; number <= count; ++number) {
        m_rows.append({engine.readAt(number, u"用户名"_s).toString(),
                       engine.readAt(number, u"密码提示问题"_s).toString(),
                       engine.readAt(number, u"类型"_s).toString()});
    }
    endResetModel();
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UserListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 列数;
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (index.column()) {
    case 姓名列:
        return row.用户名;
    case 密码列:
    case 答案列:
        return mask();
    case 问题列:
        return row.密码提示问题;
    case 类型列:
        return row.类型;
    default:
        return {};
    }
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{u"姓名"_s, u"密码"_s, u"密码提示问题"_s, u"密码提示答案"_s, u"用户类型"_s};
    return titles.value(section);
}

} // namespace users
