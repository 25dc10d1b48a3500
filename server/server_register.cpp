/*
 * Serves one server table as a record store with a cursor, holding the sorted ids in memory and
 * fetching row contents when they are needed. A record number is a place in m_ids plus one, and
 * m_position equal to its size means past the end. Other workstations' changes enter through learn
 * or reload, which keep the cursor on its record where they can. Updates and deletes carry the
 * version the clerk saw and end as a conflict if the row has moved on. A change and its audit
 * entry share one transaction, and m_ids follows only after the commit.
 */
#include "server/server_register.h"

#include "server/register_indexes.h"
#include "server/server_audit.h"
#include "server/server_values.h"
#include "store/audit_companion.h"
#include "store/field_value.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// Rows a scan holds at once.
constexpr int batchRows = 500;

PgParam number(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

std::unique_ptr<ServerRegister> ServerRegister::open(std::shared_ptr<PgConnection> connection, const QString &alias,
                                                     QString *error)
{
    // The table name is joined into SQL as it stands, so it comes from the schema's list; the
    // caller's alias is only a key to it.
    const schema::Table *table = schema::tableFor(alias);
    if (!table) {
        if (error)
            *error = u"服务器上没有登记册“%1”。"_s.arg(alias);
        return nullptr;
    }
    std::unique_ptr<ServerRegister> store(new ServerRegister);
    store->m_connection = std::move(connection);
    store->m_table = *table;
    // Ends in the alias, as a record file's path ends in its name: a copy
    // made from this register names it so, and finds its way back by it.
    store->m_path = store->m_connection->address() + u'/' + alias;
    // Rows are built with this same list and index, so neither is made anew for a row.
    store->m_fields = std::make_shared<const store::FieldList>(table->fields);
    auto index = std::make_shared<QHash<QString, int>>();
    for (qsizetype i = 0; i < table->fields.size(); ++i)
        index->insert(table->fields.at(i).name, int(i));
    store->m_index = index;
    // The answer past the end and for a row that cannot be loaded; it is built without values.
    store->m_emptyRow = store::RecordRow(store->m_fields, store->m_index, {});
    if (!store->loadIds(&store->m_ids, error))
        return nullptr;
    return store;
}

store::RecordStore::Reopener ServerRegister::reopener() const
{
    // Captures copies and not this, so it can be called after this register is gone. The store it
    // makes has a connection of its own.
    return [uri = m_connection->uri(), alias = m_table.alias](QString *error) -> std::unique_ptr<store::RecordStore> {
        std::shared_ptr<PgConnection> connection = PgConnection::open(uri, error);
        return connection ? open(connection, alias, error) : nullptr;
    };
}

bool ServerRegister::fail(QString *error, const QString &message) const
{
    if (error)
        *error = message;
    return false;
}

bool ServerRegister::loadIds(std::vector<qint64> *ids, QString *error) const
{
    // The ascending order is what the binary searches, the merge in learn and the walk rely on.
    const PgResult result = m_connection->exec("SELECT id FROM " + m_table.name + " ORDER BY id");
    if (!result.ok())
        return fail(error, m_connection->failure(u"读取登记册"_s, result));
    // Cleared only after the query succeeded, so a failed read leaves the caller's list alone.
    ids->clear();
    ids->reserve(size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        ids->push_back(result.int64(row, 0));
    return true;
}

bool ServerRegister::reload(QString *error)
{
    // Read into a local first: a failure keeps the old list and cursor. The versions in m_shown
    // survive a reload, so a record still on the clerk's screen is checked against what was shown.
    std::vector<qint64> ids;
    if (!loadIds(&ids, error))
        return false;
    takeIds(std::move(ids));
    forgetRows();
    return true;
}

bool ServerRegister::learn(const HeardChanges &heard, QString *error)
{
    if (heard.isWhole())
        return reload(error);
    // News can repeat what is already known, such as a record committed between the start of
    // listening and the reading of the ids. Filtering by this leaves real differences, which an
    // insert at the end and the merge below both need to avoid duplicates.
    const auto known = [this](qint64 id) { return std::binary_search(m_ids.begin(), m_ids.end(), id); };
    std::vector<qint64> added;
    for (const qint64 id : heard.present())
        if (!known(id))
            added.push_back(id);
    std::vector<qint64> removed;
    for (const qint64 id : heard.absent())
        if (known(id))
            removed.push_back(id);
    std::sort(added.begin(), added.end());
    std::sort(removed.begin(), removed.end());
    // A changed row drops out of the cache even when no id comes or goes, so its next reading
    // fetches the new contents.
    for (const qint64 id : heard.ids())
        if (id == m_rowId || id == m_otherRowId)
            forgetRows();
    if (added.empty() && removed.empty())
        return true;
    // A cursor past the end must not take this path. With 3 records it stands at position 3, and
    // appending one id would put it on that new record.
    if (removed.empty() && (m_ids.empty() || added.front() > m_ids.back()) && !pastEnd()) {
        // Others' adds, the usual news: at the end, the cursor untouched.
        m_ids.insert(m_ids.end(), added.begin(), added.end());
        return true;
    }
    // For ids 1, 3, 5 with 3 removed and 4 added, kept becomes 1, 5 and the merged list 1, 4, 5.
    std::vector<qint64> kept;
    kept.reserve(m_ids.size() - removed.size());
    std::set_difference(m_ids.begin(), m_ids.end(), removed.begin(), removed.end(), std::back_inserter(kept));
    std::vector<qint64> ids;
    ids.reserve(kept.size() + added.size());
    std::merge(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(ids));
    takeIds(std::move(ids));
    return true;
}

void ServerRegister::takeIds(std::vector<qint64> ids)
{
    // Both values must be taken before m_ids is replaced, as they are read from the old list.
    const bool wasPastEnd = pastEnd();
    const qint64 current = wasPastEnd ? 0 : m_ids[m_position];
    m_ids = std::move(ids);
    // The cursor moves on to the next record, which nobody has looked at:
    // a change meant for the one that went must not land on it.
    if (!wasPastEnd && !std::binary_search(m_ids.begin(), m_ids.end(), current))
        m_goneUnderCursor = current;
    // The search finds the current id or the next higher one. On 5 in 3, 5, 8, losing 5 leads to
    // 8; on 8, losing 8 leads back to 5. An emptied list gives position 0, which is past its end.
    if (wasPastEnd)
        m_position = m_ids.size();
    else
        m_position = std::min(size_t(std::lower_bound(m_ids.begin(), m_ids.end(), current) - m_ids.begin()),
                              m_ids.empty() ? 0 : m_ids.size() - 1);
}

// Past the end this is the count plus one: 4 with three records. An empty register gives 0.
int ServerRegister::recordNumber() const
{
    return m_ids.empty() ? 0 : int(m_position) + 1;
}

void ServerRegister::first()
{
    // A deliberate move ends the guard takeIds set: from here on a write is meant for the record
    // under the cursor. The other moves do the same.
    m_goneUnderCursor = 0;
    m_position = 0;
}

void ServerRegister::last()
{
    m_goneUnderCursor = 0;
    m_position = m_ids.empty() ? 0 : m_ids.size() - 1;
}

void ServerRegister::moveTo(int recordNumber)
{
    m_goneUnderCursor = 0;
    // A number outside 1 to the count is not brought into range but goes past the end, 0 included.
    m_position = recordNumber >= 1 && size_t(recordNumber) <= m_ids.size() ? size_t(recordNumber - 1) : m_ids.size();
}

void ServerRegister::skip()
{
    m_goneUnderCursor = 0;
    // From the last record this steps past the end, and further calls stay there.
    if (!pastEnd())
        ++m_position;
}

store::RecordRow ServerRegister::rowFrom(const PgResult &result, int row, int firstColumn) const
{
    // The fields must lie in the result in the order of m_fields, starting at firstColumn. loadRow
    // has the version ahead of them and passes 1; find has id and version and passes 2.
    QVariantList values;
    values.reserve(m_fields->size());
    for (qsizetype i = 0; i < m_fields->size(); ++i)
        values << values::read(m_fields->at(i), result, row, firstColumn + int(i));
    return store::RecordRow(m_fields, m_index, values);
}

bool ServerRegister::loadRow(qint64 id, store::RecordRow *row, int *version) const
{
    const PgResult result = m_connection->exec(
        "SELECT version, " + values::selectList(*m_fields) + " FROM " + m_table.name + " WHERE id = $1", {number(id)});
    // A deleted row and a failed query look alike to the caller, and row and version are left
    // untouched in both cases.
    if (!result.ok() || result.rows() != 1)
        return false;
    if (version)
        *version = int(result.int64(0, 0));
    *row = rowFrom(result, 0, 1);
    return true;
}

void ServerRegister::forgetRows() const
{
    // Zero means no row is cached. The versions stay, because a write still has to be checked
    // against what was read earlier.
    m_rowId = 0;
    m_otherRowId = 0;
}

const store::RecordRow &ServerRegister::currentRow() const
{
    if (pastEnd())
        return m_emptyRow;
    const qint64 id = m_ids[m_position];
    // One row is cached by id, so reading its fields one after another costs one query. The
    // returned reference is to that cache and changes content when another row is loaded.
    if (m_rowId != id) {
        int version = 0;
        if (!loadRow(id, &m_row, &version)) {
            m_rowId = 0;
            return m_emptyRow;
        }
        m_rowId = id;
        // Remembers the version that came with these contents; versionOf falls back on it when the
        // record was not noted as shown.
        m_versions.insert(id, version);
    }
    return m_row;
}

QVariant ServerRegister::readAt(int recordNumber, const QString &field) const
{
    if (recordNumber < 1 || size_t(recordNumber) > m_ids.size())
        return m_emptyRow.value(field);
    const qint64 id = m_ids[size_t(recordNumber - 1)];
    if (id == m_rowId)
        return m_row.value(field);
    // A second cache slot, so that reading other records does not push out the current row. The
    // version read here is not recorded, so looking at a record this way does not change what a
    // write is checked against.
    if (id != m_otherRowId) {
        if (!loadRow(id, &m_otherRow)) {
            m_otherRowId = 0;
            return m_emptyRow.value(field);
        }
        m_otherRowId = id;
    }
    return m_otherRow.value(field);
}

// To be called when the clerk is shown the current record. It also ends the guard on a deleted
// one, since the clerk now sees the record that took its place.
void ServerRegister::noteShown()
{
    m_goneUnderCursor = 0;
    if (pastEnd())
        return;
    const qint64 id = m_ids[m_position];
    currentRow();
    // If loading failed, m_versions may still hold the version of an earlier reading; the check on
    // m_rowId keeps that from being noted as shown.
    if (const auto read = m_versions.constFind(id); read != m_versions.constEnd() && m_rowId == id)
        m_shown.insert(id, *read);
}

std::optional<int> ServerRegister::versionOf(qint64 id) const
{
    // What the clerk saw comes before what was read last. If version 3 was shown and a refill has
    // since read version 4, this gives 3, and the write is refused instead of covering a change
    // the clerk has not seen.
    if (const auto shown = m_shown.constFind(id); shown != m_shown.constEnd())
        return *shown;
    if (const auto known = m_versions.constFind(id); known != m_versions.constEnd())
        return *known;
    store::RecordRow row;
    int version = 0;
    if (!loadRow(id, &row, &version))
        return std::nullopt;
    m_versions.insert(id, version);
    return version;
}

bool ServerRegister::refuseAudit(const store::AuditCompanion *audit, QString *error) const
{
    // True means stop. No companion at all is accepted; one without an entry is refused, before a
    // transaction is opened.
    if (!audit || audit->auditEntry())
        return false;
    fail(error, u"服务器上的登记册（%1）只能随修改写入完整的操作记录，修改没有进行。"_s.arg(m_connection->address()));
    return true;
}

bool ServerRegister::writeAudit(const store::AuditCompanion *audit, QString *error) const
{
    // Runs inside the caller's open transaction, so when it fails and the caller returns without
    // committing, the change does not stand without its audit entry.
    return !audit || trail::appendIn(*m_connection, audit->auditEntry(), error);
}

QString ServerRegister::conflictMessage(qint64 id, const QString &action) const
{
    // Called once a change was refused, to tell a deleted record from one changed elsewhere. The
    // time arrives as seconds since the epoch and is shown in this workstation's local time.
    const PgResult result = m_connection->exec("SELECT changed_by, extract(epoch FROM changed_at)::bigint FROM " +
                                                   m_table.name + " WHERE id = $1",
                                               {number(id)});
    if (!result.ok())
        return m_connection->failure(action, result);
    if (result.rows() == 0)
        return u"这条记录已在其他工作站删除，%1没有进行。"_s.arg(action);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(result.int64(0, 1));
    return u"这条记录已被“%1”于%2修改，%3没有进行。请重新读取这条记录后再操作。"_s.arg(
        result.text(0, 0), when.toString(u"yyyy年M月d日H时m分"_s), action);
}

bool ServerRegister::add(const QVariantList &values, QString *error, const store::AuditCompanion *audit)
{
    m_conflict = false;
    if (refuseAudit(audit, error))
        return false;
    if (values.size() > m_fields->size())
        return fail(error,
                    u"给出了%1个值，但登记册“%2”只有%3个字段。"_s.arg(values.size()).arg(m_path).arg(m_fields->size()));
    QList<PgParam> params{m_clerk.toUtf8()};
    QByteArrayList columns{"changed_by"};
    // Without a clerk's name the database session's user is recorded.
    QByteArrayList placeholders{"coalesce(nullif($1, ''), session_user)"};
    // The clerk is $1, so field 0 is $2 and field i is $(i + 2). Fields beyond the given values
    // are still named in the statement, with whatever toStored makes of an invalid value.
    for (qsizetype i = 0; i < m_fields->size(); ++i) {
        const auto stored =
            store::values::toStored(m_fields->at(i), i < values.size() ? values.at(i) : QVariant(), error);
        if (!stored)
            return false;
        params << values::toParam(*stored);
        columns << values::quoted(m_fields->at(i).name);
        placeholders << '$' + QByteArray::number(i + 2);
    }
    const QString action = u"添加记录"_s;
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return fail(error, m_connection->failure(action));
    const PgResult inserted = m_connection->exec("INSERT INTO " + m_table.name + " (" + columns.join(", ") +
                                                     ") VALUES (" + placeholders.join(", ") + ") RETURNING id, version",
                                                 params);
    if (!inserted.ok() || inserted.rows() != 1)
        return fail(error, m_connection->failure(action, inserted));
    if (!writeAudit(audit, error))
        return false;
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));

    // Nothing in the list or the cursor was touched before the commit, so a failed add leaves both
    // as they were.
    const qint64 id = inserted.int64(0, 0);
    m_versions.insert(id, int(inserted.int64(0, 1)));
    // Others' later ids may be known already (after a reload): keep entry order.
    const auto at = m_ids.insert(std::lower_bound(m_ids.begin(), m_ids.end(), id), id);
    m_position = size_t(at - m_ids.begin());
    forgetRows();
    return true;
}

bool ServerRegister::write(const QVariantList &values, QString *error, const store::AuditCompanion *audit)
{
    // Must come before the other checks: takeIds has already moved the cursor to a neighbour, so
    // the record number below would name the wrong record. m_conflict lets the caller tell this
    // from other failures.
    if (m_goneUnderCursor != 0) {
        m_conflict = true;
        return fail(error, conflictMessage(m_goneUnderCursor, u"保存"_s));
    }
    if (pastEnd())
        return fail(error, u"登记册“%1”没有当前记录，无法写入。"_s.arg(m_path));
    return writeRecords({{recordNumber(), values}}, error, audit);
}

bool ServerRegister::writeRecords(const QMap<int, QVariantList> &valuesByRecordNumber, QString *error,
                                  const store::AuditCompanion *audit)
{
    m_conflict = false;
    if (refuseAudit(audit, error))
        return false;
    struct Update
    {
        qint64 id;
        int version;
        QByteArray sql;
        QList<PgParam> params;
    };
    // The statements are built and their values converted before the transaction opens, so a bad
    // value ends the call without having locked a row.
    QList<Update> updates;
    for (auto it = valuesByRecordNumber.constBegin(); it != valuesByRecordNumber.constEnd(); ++it) {
        if (it.key() < 1 || size_t(it.key()) > m_ids.size())
            return fail(error, u"登记册“%1”中没有第%2条记录，无法写入。"_s.arg(m_path).arg(it.key()));
        const QVariantList &values = it.value();
        if (values.size() > m_fields->size())
            return fail(
                error,
                u"给出了%1个值，但登记册“%2”只有%3个字段。"_s.arg(values.size()).arg(m_path).arg(m_fields->size()));
        const qint64 id = m_ids[size_t(it.key() - 1)];
        const std::optional<int> version = versionOf(id);
        // No version means the row could not be read, which is treated as a conflict like a
        // changed row.
        if (!version) {
            m_conflict = true;
            return fail(error, conflictMessage(id, u"保存"_s));
        }
        Update update{id, *version, {}, {number(id), number(*version), m_clerk.toUtf8()}};
        QByteArrayList assignments{"changed_by = coalesce(nullif($3, ''), session_user)"};
        // Id, version and clerk take $1 to $3, so the first assigned field is $4. An invalid value
        // means leave the field alone: given an invalid value and then x, only the second field is
        // set, as $4.
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!values.at(i).isValid())
                continue;
            const auto stored = store::values::toStored(m_fields->at(i), values.at(i), error);
            if (!stored)
                return false;
            update.params << values::toParam(*stored);
            assignments << values::quoted(m_fields->at(i).name) + " = $" + QByteArray::number(update.params.size());
        }
        // The version check and the change are one statement: no change slips in between.
        update.sql = "UPDATE " + m_table.name + " SET " + assignments.join(", ") +
                     " WHERE id = $1 AND version = $2 RETURNING version";
        updates.append(update);
    }

    const QString action = u"保存记录"_s;
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return fail(error, m_connection->failure(action));
    // Held apart until the commit: if a later record conflicts, the versions of updates that were
    // rolled back must not be remembered.
    QHash<qint64, int> written;
    for (const Update &update : std::as_const(updates)) {
        const PgResult result = m_connection->exec(update.sql, update.params);
        if (!result.ok())
            return fail(error, m_connection->failure(action, result));
        // No row came back, so the record is gone or has another version. Leaving without a commit
        // also undoes the updates made before it in this call.
        if (result.rows() == 0) {
            m_conflict = true;
            forgetRows();
            return fail(error, conflictMessage(update.id, u"保存"_s));
        }
        written.insert(update.id, int(result.int64(0, 0)));
    }
    if (!writeAudit(audit, error))
        return false;
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));
    // With the new versions known, the next write of these records needs no reading first.
    m_versions.insert(written);
    // What was written is what the clerk now sees.
    for (auto it = written.constBegin(); it != written.constEnd(); ++it)
        if (m_shown.contains(it.key()))
            m_shown.insert(it.key(), it.value());
    forgetRows();
    return true;
}

// Only marks the record; the server is untouched until purge, and the cursor stays. Marks are kept
// by id, so a shift in record numbers does not move them to another record.
void ServerRegister::deleteCurrent()
{
    if (pastEnd())
        return;
    if (m_goneUnderCursor != 0) {
        m_marked.insert(m_goneUnderCursor, -1); // refused by purge, naming the record that went
        return;
    }
    const qint64 id = m_ids[m_position];
    // The version the clerk saw: a record changed since is not deleted unseen.
    if (const std::optional<int> version = versionOf(id))
        m_marked.insert(id, *version);
    else
        m_marked.insert(id, -1);
}

bool ServerRegister::purge(QString *error, const store::AuditCompanion *audit)
{
    m_conflict = false;
    // With nothing marked there is nothing to do, which counts as success.
    if (m_marked.isEmpty())
        return true;
    // The marks go on failure too, so a refused deletion has to be marked again and cannot slip
    // into a later purge.
    const auto forgetMarks = qScopeGuard([this] { m_marked.clear(); });
    if (refuseAudit(audit, error))
        return false;
    const QString action = u"删除记录"_s;
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return fail(error, m_connection->failure(action));
    for (auto it = m_marked.constBegin(); it != m_marked.constEnd(); ++it) {
        const PgResult result = m_connection->exec("DELETE FROM " + m_table.name + " WHERE id = $1 AND version = $2",
                                                   {number(it.key()), number(it.value())});
        if (!result.ok())
            return fail(error, m_connection->failure(action, result));
        // One stale record refuses the whole set: the transaction is left uncommitted and the
        // other records stay.
        if (result.affected() != 1) {
            m_conflict = true;
            forgetRows();
            return fail(error, conflictMessage(it.key(), u"删除"_s));
        }
    }
    if (!writeAudit(audit, error))
        return false;
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));

    const bool wasPastEnd = pastEnd();
    // Taken before the erase below, which shifts the positions.
    const qint64 current = wasPastEnd ? 0 : m_ids[m_position];
    std::erase_if(m_ids, [this](qint64 id) { return m_marked.contains(id); });
    for (auto it = m_marked.constBegin(); it != m_marked.constEnd(); ++it) {
        m_versions.remove(it.key());
        m_shown.remove(it.key());
    }
    forgetRows();
    // With ids 2, 4, 6 and the cursor on a deleted 4 it moves to 6; on a deleted 6 it falls back
    // to 4. Unlike in takeIds, a cursor past the end returns to the last record.
    if (m_ids.empty())
        m_position = 0;
    else if (wasPastEnd)
        m_position = m_ids.size() - 1;
    else
        m_position =
            std::min(size_t(std::lower_bound(m_ids.begin(), m_ids.end(), current) - m_ids.begin()), m_ids.size() - 1);
    return true;
}

// Calls visit with the place in m_ids, the id, the result and its row, where column 0 is the id
// and the asked columns follow; false from visit stops the walk. The position must lie within
// m_ids, as it is used unchecked. A count of 0 means to the end. With a larger count than a batch,
// the cursor loop does not count rows itself, so visit has to stop it.
bool ServerRegister::walk(const QByteArray &columns, size_t position,
                          const std::function<bool(size_t, qint64, const PgResult &, int)> &visit, QString *error,
                          size_t count, int batch) const
{
    const QString action = u"读取记录"_s;
    if (batch <= 0)
        batch = batchRows;
    if (count > 0 && count <= size_t(batch)) {
        // A window of a few rows (a screenful of the list, a report page):
        // one statement between its first and last id, without a cursor.
        const size_t last = std::min(position + count, m_ids.size()) - 1;
        // With 25 ids, position 10 and count 20, last is 24, so the ids at places 10 to 24 bound
        // the query.
        const PgResult rows =
            m_connection->exec("SELECT id" + (columns.isEmpty() ? QByteArray() : ", " + columns) + " FROM " +
                                   m_table.name + " WHERE id BETWEEN $1 AND $2 ORDER BY id",
                               {number(m_ids[position]), number(m_ids[last])});
        if (!rows.ok())
            return fail(error, m_connection->failure(action, rows));
        for (int row = 0; row < rows.rows(); ++row) {
            const qint64 id = rows.int64(row, 0);
            // The ids here and the server's rows are walked side by side. With ids 3, 5, 8 and
            // rows 3, 6, 8, row 3 is visited, 5 is stepped over as deleted, 6 is skipped as
            // unknown and 8 is visited.
            while (position <= last && m_ids[position] < id)
                ++position;
            if (position > last)
                break;
            if (m_ids[position] != id)
                continue; // added elsewhere since the ids were read
            if (!visit(position, id, rows, row))
                break;
        }
        return true;
    }
    // A cursor lives in a transaction (a savepoint of one already open).
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return fail(error, m_connection->failure(action));
    // The planner would otherwise pick a cursor's plan for its first rows
    // (an index walk); a walk reads on to the end, as a plain SELECT would.
    if (count == 0)
        m_connection->exec("SET LOCAL cursor_tuple_fraction = 1");
    // The name must be unique because a walk started from visit on the same connection would have
    // its own cursor open beside this one.
    const QByteArray cursor = m_connection->uniqueName("xiuhe_walk_");
    const PgResult declared = m_connection->exec("DECLARE " + cursor + " NO SCROLL CURSOR FOR SELECT id" +
                                                     (columns.isEmpty() ? QByteArray() : ", " + columns) + " FROM " +
                                                     m_table.name + " WHERE id >= $1 ORDER BY id",
                                                 {number(m_ids[position])});
    if (!declared.ok())
        return fail(error, m_connection->failure(action, declared));
    const QByteArray fetch = "FETCH " + QByteArray::number(batch) + " FROM " + cursor;
    bool going = true;
    while (going) {
        // Fetching by batches keeps a long register from being held in memory at once.
        const PgResult rows = m_connection->exec(fetch);
        if (!rows.ok())
            return fail(error, m_connection->failure(action, rows));
        for (int row = 0; going && row < rows.rows(); ++row) {
            const qint64 id = rows.int64(row, 0);
            while (position < m_ids.size() && m_ids[position] < id)
                ++position;
            if (position >= m_ids.size()) {
                going = false;
                break;
            }
            if (m_ids[position] != id)
                continue; // added elsewhere since the ids were read
            going = visit(position, id, rows, row);
        }
        // A short batch means the cursor is exhausted. With 1000 rows in batches of 500, a third,
        // empty fetch ends the loop.
        if (rows.rows() < batch)
            going = false;
    }
    m_connection->exec("CLOSE " + cursor);
    // Needed although nothing was written: it ends the transaction or savepoint that held the
    // cursor.
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));
    return true;
}

bool ServerRegister::find(const Predicate &predicate)
{
    // The search begins with the current record itself, so a caller looking for the next match has
    // to skip first.
    if (pastEnd())
        return false;
    bool found = false;
    // The walk has its own copy of the position, so moving m_position from inside the visit does
    // not disturb it. A match leaves the cursor and the cached row on the record found.
    const bool read = walk(
        "version, " + values::selectList(*m_fields), m_position,
        [&](size_t at, qint64 id, const PgResult &result, int row) {
            // The row is current while the predicate runs, as in a record file.
            m_position = at;
            m_row = rowFrom(result, row, 2);
            m_rowId = id;
            m_versions.insert(id, int(result.int64(row, 1)));
            found = predicate(m_row);
            return !found;
        },
        nullptr);
    if (!read || !found)
        m_position = m_ids.size();
    return found;
}

bool ServerRegister::scan(const QStringList &names, const ScanVisitor &visit, QString *error) const
{
    return scan(names, 1, -1, visit, error);
}

bool ServerRegister::scan(const QStringList &names, int first, int count, const ScanVisitor &visit,
                          QString *error) const
{
    store::FieldList chosen;
    // Names are resolved before the range is looked at, so an unknown field is an error even in an
    // empty register.
    for (const QString &name : names) {
        const int position = fieldPosition(name);
        if (position < 0)
            return fail(error, u"登记册“%1”中没有字段“%2”。"_s.arg(m_path, name));
        chosen.append(m_fields->at(position));
    }
    // An empty range is a success without visits. The check also keeps walk's position within
    // m_ids.
    if (first < 1 || count == 0 || size_t(first) > m_ids.size())
        return true;
    // One buffer is reused for the rows, and its texts are views into the fetched result, so a
    // visitor must copy what it wants to keep.
    std::vector<ScanValue> values(size_t(chosen.size()));
    // Counts down to 0: for 3 the third row stops the walk. The -1 for no limit is already below 0
    // and moves away from it, so the walk runs to the end.
    int left = count;
    return walk(
        values::selectList(chosen), size_t(first - 1),
        [&](size_t, qint64, const PgResult &result, int row) {
            for (qsizetype i = 0; i < chosen.size(); ++i) {
                const int column = int(i) + 1;
                ScanValue &value = values[size_t(i)];
                value.text = QUtf8StringView(result.value(row, column), result.length(row, column));
                if (chosen.at(i).type == store::FieldType::DateTime)
                    value.date = values::datePart(result, row, column);
            }
            visit(values);
            return --left != 0;
        },
        error, count > 0 ? size_t(count) : 0);
}

bool ServerRegister::idsWithText(const QString &field, const QString &text, QList<qint64> *ids, QString *error)
{
    if (fieldPosition(field) < 0)
        return fail(error, u"登记册中没有字段“%1”。"_s.arg(field));
    // Looked into once for a field in this object's life; later searches go straight to the query.
    if (const QByteArray index = indexes::nameOf(m_table, field); !index.isEmpty() && !m_indexed.contains(field)) {
        // to_regclass gives NULL for a name that does not exist, so the missing index shows as
        // false and not as an error.
        const PgResult there = m_connection->exec("SELECT to_regclass($1) IS NOT NULL", {index});
        if (there.ok() && there.rows() == 1 && there.value(0, 0)[0] != 't') {
            // Once per database; a role that may not make it still finds
            // the records, by reading the column.
            PgTransaction transaction(*m_connection);
            QString ignored;
            if (transaction.isActive() &&
                m_connection->run(indexes::createStatement(m_table, field), {}, u"建立查找编号的索引"_s, &ignored))
                transaction.commit();
        }
        // Noted even if the index could not be made, so that the attempt is not repeated at each
        // search.
        m_indexed.insert(field);
    }
    // Blanks around the searched text do not count, and the ids found are added after whatever the
    // caller's list already holds.
    const PgResult found =
        m_connection->exec("SELECT id FROM " + m_table.name + " WHERE " + indexes::valueOf(field) + " = $1 ORDER BY id",
                           {text.trimmed().toUtf8()});
    if (!found.ok())
        return fail(error, m_connection->failure(u"查找记录"_s, found));
    for (int row = 0; row < found.rows(); ++row)
        ids->append(found.int64(row, 0));
    return true;
}

qint64 ServerRegister::recordId() const
{
    // 0 stands for no record, here as in the announcements and the row cache.
    return pastEnd() ? 0 : m_ids[m_position];
}

int ServerRegister::recordNumberOfId(qint64 id) const
{
    // The reverse of recordId: in ids 3, 5, 8 the id 5 is record 2, while 6 is not there and gives
    // 0.
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return at != m_ids.end() && *at == id ? int(at - m_ids.begin()) + 1 : 0;
}

} // namespace server
