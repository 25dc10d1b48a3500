/*
 * Keeps a growing part of the audit trail for a table view. Opening a source or changing the
 * filter rebuilds the rows from the first page in one model reset; after that the view drives
 * canFetchMore and fetchMore, which append pages until a short one marks the end. The rows come
 * from page, while fullEntry goes back to the source by seq for a single entry.
 */
#include "audit/audit_log_model.h"

using namespace Qt::StringLiterals;

namespace audit {

QString 列名(int column)
{
    static const QString names[] = {u"序号"_s, u"时间"_s,       u"操作员"_s,    u"工作站"_s,
                                    u"事件"_s, u"出生证编号"_s, u"新生儿姓名"_s};
    return column >= 0 && column < 日志模型::列数 ? names[column] : QString();
}

QString 单元文字(const store::AuditEntry &entry, int column)
{
    switch (column) {
    case 日志模型::序号:
        return QString::number(entry.seq);
    case 日志模型::时间:
        // Stored text wins where there is one, cut to the 19 characters of yyyy-MM-dd HH:mm:ss.
        return entry.storedTime.isEmpty() ? entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s) : entry.storedTime.left(19);
    case 日志模型::操作员:
        return entry.operatorName;
    case 日志模型::工作站:
        return entry.workstation;
    case 日志模型::事件:
        return entry.event;
    case 日志模型::出生证编号:
        return entry.certificate;
    case 日志模型::新生儿姓名:
        return entry.babyName;
    default:
        return {};
    }
}

日志模型::日志模型(QObject *parent) : QAbstractTableModel(parent)
{
}

bool 日志模型::open(const QString &path, QString *error)
{
    // The new source is opened before the old one is replaced, so a failure leaves the trail on
    // show as it was.
    std::unique_ptr<日志来源> source = 日志文件来源(path, error);
    if (!source)
        return false;
    open(std::move(source));
    return true;
}

void 日志模型::open(std::unique_ptr<日志来源> source)
{
    // One reset: the views see the new trail's first page at once.
    m_source = std::move(source);
    setFilter(m_filter);
}

void 日志模型::setFilter(const store::audit::Filter &filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows = m_source ? m_source->page(m_filter, 0, 每页条数, nullptr) : QList<store::AuditEntry>();
    m_exhausted = m_rows.size() < 每页条数;
    endResetModel();
}

std::optional<store::AuditEntry> 日志模型::fullEntry(int row) const
{
    // A view with no current row passes -1. Rows come only from a source, so this test also keeps
    // a null m_source from being used.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_source->entry(m_rows.at(row).seq);
}

int 日志模型::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int 日志模型::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 列数;
}

QVariant 日志模型::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return 单元文字(m_rows.at(index.row()), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == 序号)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant 日志模型::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return 列名(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool 日志模型::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_exhausted;
}

void 日志模型::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_exhausted || m_rows.isEmpty())
        return;
    // The last row's seq is where the next page continues. 600 matches come as 256, 256 and 88,
    // and the 88 ends it; exactly 512 need an empty third page, which must not reach
    // beginInsertRows.
    const QList<store::AuditEntry> more = m_source->page(m_filter, m_rows.last().seq, 每页条数, nullptr);
    m_exhausted = more.size() < 每页条数;
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
    m_rows.append(more);
    endInsertRows();
}

} // namespace audit
