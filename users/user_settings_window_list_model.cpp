/*
 * Presents a list of users to a view as a flat, read-only table. refill swaps in a whole new copy
 * of the list, and rowCount, data and recordOf answer from that copy, so later changes show only
 * after another refill.
 */
#include "users/user_settings_window_list_model.h"

using namespace Qt::StringLiterals;

namespace users {

namespace {

// The order must match the titles in headerData; 列数 stays last so that its value, 5, is the column
// count.
enum Column { 姓名列, 密码列, 问题列, 答案列, 类型列, 列数 };

} // namespace

UserListModel::UserListModel(QObject *parent) : QAbstractTableModel(parent)
{
}

QString UserListModel::mask()
{
    return u"******"_s;
}

void UserListModel::refill(const QList<session::UsersService::用户> &users)
{
    // The reset invalidates the indexes views hold, since rows may now mean other users.
    beginResetModel();
    m_rows = users;
    endResetModel();
}

qint64 UserListModel::recordOf(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).记录 : 0;
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children; without the 0 a tree view would nest the list under itself.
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
    const auto &row = m_rows.at(index.row());
    switch (index.column()) {
    case 姓名列:
        return row.用户名;
    case 密码列:
    case 答案列:
        return mask();
    case 问题列:
        return row.提示问题;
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
