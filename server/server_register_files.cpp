/*
 * Copies records from the server register into a record file and appends records from a feed to
 * the server table. Both copyMatching overloads end in copyRows, which either walks the whole
 * table or fetches a chosen list of ids; the field overload first reads one column to build that
 * list. Copying moves the register's cursor and row cache while it runs and puts the cursor back
 * afterwards. Appending sends batches inside one transaction, and the register's own id list
 * changes only once the commit has succeeded.
 */
#include "server/server_register.h"
#include "store/gbk_text.h"

#include "server/server_values.h"
#include "store/field_value.h"
#include "store/record_feed.h"
#include "store/record_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// One column's values are small: a query's scan fetches them in few round trips.
constexpr int narrowBatchRows = 50000;
// Records appended per statement (49 parameters each, well within the
// server's limit of 65,535 per statement).
constexpr int appendBatchRows = 200;
// Rows read by id in one statement when a query's matches are copied.
constexpr size_t chosenBatch = 500;

} // namespace

bool ServerRegister::copyMatching(store::RecordFileWriter &result, const Predicate &predicate, QString *error)
{
    return copyRows(result, predicate, error);
}

bool ServerRegister::copyMatching(store::RecordFileWriter &result, const QString &field,
                                  const FieldPredicate &predicate, QString *error)
{
    if (fieldPosition(field) < 0)
        return fail(error, u"登记册“%1”中没有字段“%2”。"_s.arg(m_path, field));
    // Only that column is read through the whole register; the records it
    // accepts are then read whole, as a query over a record file does.
    const store::字段定义 &judged = m_fields->at(fieldPosition(field));
    std::vector<qint64> chosen;
    // An empty register skips the walk, leaves chosen empty and still goes through copyRows, so
    // the result file is begun and finished with no records. The walk runs in id order, which
    // gives copyRows the ascending ids it expects.
    if (!m_ids.empty() && !walk(
                              values::selectExpression(judged), 0,
                              [&](size_t, qint64 id, const PgResult &result, int row) {
                                  if (predicate(values::read(judged, result, row, 1)))
                                      chosen.push_back(id);
                                  return true;
                              },
                              error, 0, narrowBatchRows))
        return false;
    return copyRows(
        result, [](const store::RecordRow &) { return true; }, error, &chosen);
}

bool ServerRegister::copyRows(store::RecordFileWriter &result, const Predicate &predicate, QString *error,
                              const std::vector<qint64> *only)
{
    const auto refuse = [&](const QString &reason) {
        return fail(error, u"无法把记录复制到“%1”：%2"_s.arg(QDir::toNativeSeparators(result.path()), reason));
    };
    {
        QString failure;
        if (result.begin(m_path, &failure) != store::RecordFileWriter::Failure::None)
            return refuse(failure);
        // Each row is current while the predicate runs, as in a record file;
        // the cursor comes back where it was.
        const size_t savedPosition = m_position;
        // Runs on every way out, failures included. The cached row has to go too, since it belongs
        // to the last row copied and not to the one under the restored cursor.
        const auto restoreCursor = qScopeGuard([&] {
            m_position = savedPosition;
            forgetRows();
        });
        const QByteArray columns = "version, " + values::selectList(*m_fields);
        // Both reading paths select id, version, then the fields, hence column 1 for the version
        // and 2 for the first field. Returns false only when the file refuses a record, which
        // stops the reading with failure already set.
        const auto take = [&](size_t at, qint64 id, const PgResult &found, int row) {
            m_position = at;
            m_row = rowFrom(found, row, 2);
            m_rowId = id;
            m_versions.insert(id, int(found.int64(row, 1)));
            return !predicate(m_row) || result.add(id, m_row.values(), &failure);
        };
        bool read = true;
        if (!only) {
            read = m_ids.empty() || walk(columns, 0, take, &failure);
        } else {
            // The chosen rows alone, a batch of ids per statement, in entry order.
            for (size_t from = 0; read && failure.isEmpty() && from < only->size(); from += chosenBatch) {
                QByteArrayList ids;
                for (size_t i = from; i < std::min(from + chosenBatch, only->size()); ++i)
                    ids << QByteArray::number((*only)[i]);
                // The ids travel as one array parameter, so their number does not change the
                // statement. A row deleted since it was chosen is simply not returned.
                const PgResult rows = m_connection->exec("SELECT id, " + columns + " FROM " + m_table.name +
                                                             " WHERE id = ANY($1::bigint[]) ORDER BY id",
                                                         {"{" + ids.join(',') + "}"});
                if (!rows.ok()) {
                    failure = m_connection->failure(u"读取记录"_s, rows);
                    break;
                }
                for (int row = 0; read && row < rows.rows(); ++row) {
                    const qint64 id = rows.int64(row, 0);
                    // The binary search relies on m_ids being ascending. It gives the cursor
                    // position for the row, and an id this register does not hold is passed over.
                    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
                    if (at != m_ids.end() && *at == id)
                        read = take(size_t(at - m_ids.begin()), id, rows, row);
                }
            }
        }
        if (!read || !failure.isEmpty())
            return refuse(failure);
        if (!result.finish(&failure))
            return refuse(failure);
    }
    return true;
}

bool ServerRegister::appendRecords(store::RecordFeed &records, QString *error)
{
    return appendRecords(records, error, {});
}

bool ServerRegister::appendRecords(store::RecordFeed &records, QString *error, const AlongWith &within)
{
    m_conflict = false;
    QByteArrayList columns{"changed_by"};
    for (qsizetype i = 0; i < m_fields->size(); ++i)
        columns << values::quoted(m_fields->at(i).name);
    const QByteArray head = "INSERT INTO " + m_table.name + " (" + columns.join(", ") + ") VALUES ";
    // Rows go in batches, one statement each: a register of many records
    // would otherwise wait on the server once per record.
    const auto rowsOf = [&](int count) {
        QByteArrayList tuples;
        int parameter = 0;
        for (int row = 0; row < count; ++row) {
            // Numbering runs on across rows: with three fields the first row takes $1 to $4 and
            // the second $5 to $8. An empty clerk name falls back to the database session's user.
            QByteArrayList placeholders{"coalesce(nullif($" + QByteArray::number(++parameter) + ", ''), session_user)"};
            for (qsizetype i = 0; i < m_fields->size(); ++i)
                placeholders << '$' + QByteArray::number(++parameter);
            tuples << '(' + placeholders.join(", ") + ')';
        }
        return head + tuples.join(", ") + " RETURNING id";
    };
    const QByteArray fullBatch = rowsOf(appendBatchRows);
    const QString action = u"追加记录"_s;
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return fail(error, m_connection->failure(action));
    std::vector<qint64> added;
    QList<PgParam> params;
    // Rows held in params but not yet sent; each adds one clerk name and one value per field, in
    // the order of the placeholders.
    int waiting = 0;
    QString failure;
    const auto flush = [&] {
        if (waiting == 0)
            return true;
        const PgResult result = m_connection->exec(waiting == appendBatchRows ? fullBatch : rowsOf(waiting), params);
        // RETURNING gives one id per inserted row, so any other count is treated as a failure.
        if (!result.ok() || result.rows() != waiting) {
            failure = m_connection->failure(action, result);
            return false;
        }
        for (int row = 0; row < result.rows(); ++row)
            added.push_back(result.int64(row, 0));
        params.clear();
        waiting = 0;
        return true;
    };
    QVariantList record;
    for (int number = 1; records.next(&record); ++number) {
        params << m_clerk.toUtf8();
        for (qsizetype i = 0; i < m_fields->size(); ++i) {
            QString problem;
            const auto stored = store::values::toStored(m_fields->at(i), record.value(i), &problem);
            if (!stored)
                return fail(error, u"第%1条记录：%2"_s.arg(number).arg(problem));
            params << values::toParam(*stored);
        }
        // For 450 records this sends 200 twice, and the flush after the loop sends the remaining
        // 50.
        if (++waiting == appendBatchRows && !flush())
            return fail(error, failure);
    }
    // The feed stops both at its end and on a problem, so the two are told apart here, before the
    // last rows are sent and committed.
    if (!records.problem().isEmpty())
        return fail(error, records.problem());
    if (!flush())
        return fail(error, failure);
    // Runs when every id is known but the commit is still to come, so a non-empty reason abandons
    // the added records as well.
    if (within)
        if (const QString why = within(m_connection, added); !why.isEmpty())
            return fail(error, why);
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));

    // The cursor is remembered by id, because its position may shift when ids are merged in. Past
    // the end it stays past the end: with three ids and two added, position 3 becomes 5.
    const bool wasPastEnd = pastEnd();
    const qint64 current = wasPastEnd ? 0 : m_ids[m_position];
    m_ids.insert(m_ids.end(), added.begin(), added.end());
    // Keeps the ascending order that the binary searches depend on.
    std::sort(m_ids.begin(), m_ids.end());
    m_position =
        wasPastEnd ? m_ids.size() : size_t(std::lower_bound(m_ids.begin(), m_ids.end(), current) - m_ids.begin());
    return true;
}

} // namespace server
