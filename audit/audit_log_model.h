#pragma once

#include "audit/core/trail_source.h"
#include "store/audit_file.h"

#include <QAbstractTableModel>

namespace audit {

// The trail's entries the filter accepts, newest first, read a page at a
// time as the view scrolls down: a trail of any length shows its first page
// at once and costs memory only for what was looked at.
class 日志模型 : public QAbstractTableModel
{
public:
    enum 列 { 序号, 时间, 操作员, 工作站, 事件, 出生证编号, 新生儿姓名, 列数 };
    static constexpr int 每页条数 = 256;

    explicit 日志模型(QObject *parent = nullptr);

    // False (error says why) when the trail cannot be read.
    bool open(const QString &path, QString *error);
    // The trail as that source reads it.
    void open(std::unique_ptr<日志来源> source);
    void setFilter(const store::audit::Filter &filter);
    const store::audit::Filter &filter() const { return m_filter; }

    const store::AuditEntry &entryAt(int row) const { return m_rows.at(row); }
    // The entry with its details, read afresh.
    std::optional<store::AuditEntry> fullEntry(int row) const;
    const 日志来源 &source() const { return *m_source; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    std::unique_ptr<日志来源> m_source;
    store::audit::Filter m_filter;
    QList<store::AuditEntry> m_rows;
    bool m_exhausted = true;
};

// An entry's cells as the table and an export show them.
QString 单元文字(const store::AuditEntry &entry, int column);
QString 列名(int column);

} // namespace audit
