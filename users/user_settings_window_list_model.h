#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace store {
class RecordEngine;
}

namespace users {

// The users of 用户设置窗口: row i is record i + 1 of the users file. The
// password and answer columns show the same mask for every user; the model
// never reads those fields, so nothing stored for them can reach the screen.
class UserListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit UserListModel(QObject *parent = nullptr);

    // Lists the records of the engine's current file as they stand now, in record order.
    void refill(const store::RecordEngine &engine);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString mask();

private:
    struct Row
    {
        QString 用户名;
        QString 密码提示问题;
        QString 类型;
    };

    QList<Row> m_rows;
};

} // namespace users
