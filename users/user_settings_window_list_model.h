#pragma once

#include "session/users_service.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace users {

// The users of 用户设置窗口, in record order. The password and answer columns
// show the same mask for every user; the model is never given those fields,
// so nothing stored for them can reach the screen.
class UserListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit UserListModel(QObject *parent = nullptr);

    void refill(const QList<session::UsersService::用户> &users);
    // The users file's record of that row; 0 for no row.
    qint64 recordOf(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString mask();

private:
    QList<session::UsersService::用户> m_rows;
};

} // namespace users
