#include "server/server_register.h"
#include "store/gbk_text.h"

#include "server/server_values.h"
#include "store/field_value.h"
#include "store/record_file_format.h"
#include "store/scratch_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

#include <sqlite3.h>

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

// The source link first, the fields from parameter 2, as a record file's own copies.
QString insertSql(const store::FieldList &fields)
{
    QStringList parameters{u"?1"_s};
    for (qsizetype i = 0; i < fields.size(); ++i)
        parameters << u"?%1"_s.arg(i + 2);
    return u"INSERT INTO kx_records (kx_source_id, %1) VALUES (%2)"_s.arg(store::kx::columnList(fields),
                                                                          parameters.join(u", "_s));
}

} // namespace

bool ServerRegister::copyMatching(const QString &newPath, const Predicate &predicate, QString *error)
{
    return copyRows(newPath, predicate, true, error);
}

bool ServerRegister::exportTo(const QString &newPath, QString *error)
{
    return copyRows(
        newPath, [](const store::RecordRow &) { return true; }, false, error);
}

bool ServerRegister::copyMatching(const QString &newPath, const QString &field, const FieldPredicate &predicate,
                                  QString *error)
{
    if (fieldPosition(field) < 0)
        return fail(error, u"登记册“%1”中没有字段“%2”。"_s.arg(m_path, field));
    // Only that column is read through the whole register; the records it
    // accepts are then read whole, as a query over a record file does.
    const store::字段定义 &judged = m_fields->at(fieldPosition(field));
    std::vector<qint64> chosen;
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
        newPath, [](const store::RecordRow &) { return true; }, true, error, &chosen);
}

bool ServerRegister::copyRows(const QString &newPath, const Predicate &predicate, bool linked, QString *error,
                              const std::vector<qint64> *only)
{
    const auto refuse = [&](const QString &reason) {
        return fail(error, u"无法把记录复制到“%1”：%2"_s.arg(QDir::toNativeSeparators(newPath), reason));
    };
    const QFileInfo target(newPath);
    if (!target.absoluteDir().exists())
        return refuse(u"文件夹“%1”不存在。"_s.arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return refuse(u"这是一个文件夹。"_s);
    m_carriedAsIs.clear();
    store::ScratchFile scratch(newPath);
    if (!scratch.isValid())
        return refuse(u"无法在文件夹“%1”中写入。"_s.arg(QDir::toNativeSeparators(target.absolutePath())));
    {
        store::SqliteDatabase out;
        if (out.open(scratch.path(), SQLITE_OPEN_READWRITE) != SQLITE_OK)
            return refuse(u"无法写入文件。"_s);
        // Nobody sees the scratch file before it is complete: a failed copy drops it.
        out.exec("PRAGMA journal_mode = MEMORY");
        QString detail;
        if (!store::kx::initialise(out, *m_fields, linked ? m_path : QString(), &detail))
            return refuse(detail);
        store::SqliteTransaction transaction(out);
        store::SqliteStatement insert(out.handle(), insertSql(*m_fields));
        if (!transaction.isActive() || !insert.isValid())
            return refuse(out.errorMessage());

        // Each row is current while the predicate runs, as in a record file;
        // the cursor comes back where it was.
        const size_t savedPosition = m_position;
        const auto restoreCursor = qScopeGuard([&] {
            m_position = savedPosition;
            forgetRows();
        });
        QString failure;
        const QByteArray columns = "version, " + values::selectList(*m_fields);
        const auto take = [&](size_t at, qint64 id, const PgResult &result, int row) {
            m_position = at;
            m_row = rowFrom(result, row, 2);
            m_rowId = id;
            m_versions.insert(id, int(result.int64(row, 1)));
            if (!predicate(m_row))
                return true;
            if (linked)
                insert.bindInt64(1, id);
            else
                insert.bindNull(1);
            for (qsizetype i = 0; i < m_fields->size(); ++i) {
                const store::字段定义 &field = m_fields->at(i);
                QString why;
                const auto stored = store::values::toStored(field, m_row.values().at(i), &why);
                if (stored) {
                    store::values::bind(insert, int(i) + 2, *stored);
                } else if (field.type == store::FieldType::Text) {
                    // The record file holds it as the server does, and the
                    // program opens it so: one such value never stops the copy
                    // of the others. It is named, and the data check shows it.
                    const QString text = m_row.values().at(i).toString();
                    insert.bindText(int(i) + 2, text);
                    const QString lacking = store::gbk::firstUnencodable(text);
                    m_carriedAsIs << u"%1第%2条记录的“%3”%4"_s.arg(QFileInfo(newPath).fileName())
                                         .arg(at + 1)
                                         .arg(field.name, lacking.isEmpty()
                                                              ? u"超过了%1个字节"_s.arg(field.width)
                                                              : u"中有GBK编码没有的字符“%1”"_s.arg(lacking));
                } else {
                    failure = why;
                    return false;
                }
            }
            const int rc = insert.step();
            insert.reset();
            if (rc != SQLITE_DONE)
                failure = out.errorMessage();
            return rc == SQLITE_DONE;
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
                const PgResult rows = m_connection->exec("SELECT id, " + columns + " FROM " + m_table.name +
                                                             " WHERE id = ANY($1::bigint[]) ORDER BY id",
                                                         {"{" + ids.join(',') + "}"});
                if (!rows.ok()) {
                    failure = m_connection->failure(u"读取记录"_s, rows);
                    break;
                }
                for (int row = 0; read && row < rows.rows(); ++row) {
                    const qint64 id = rows.int64(row, 0);
                    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
                    if (at != m_ids.end() && *at == id)
                        read = take(size_t(at - m_ids.begin()), id, rows, row);
                }
            }
        }
        if (!read || !failure.isEmpty())
            return refuse(failure);
        if (!transaction.commit())
            return refuse(out.errorMessage());
    }
    QString moveError;
    if (!scratch.moveIntoPlace(true, &moveError))
        return refuse(moveError);
    return true;
}

bool ServerRegister::appendFrom(const QString &path, QString *error)
{
    m_conflict = false;
    const auto refuse = [&](const QString &reason) {
        return fail(error, u"无法从“%1”追加记录：%2"_s.arg(QDir::toNativeSeparators(path), reason));
    };
    if (!QFileInfo::exists(path))
        return refuse(store::kx::openFailureText(store::RecordEngine::OpenFailure::Missing, {}));
    store::SqliteDatabase source;
    if (const int opened = source.open(path, SQLITE_OPEN_READONLY); opened != SQLITE_OK)
        return refuse(store::kx::openFailureText(store::kx::failureOf(opened), {}));
    store::FieldList sourceFields;
    QString sourceOrigin;
    store::RecordEngine::OpenFailure kind = store::RecordEngine::OpenFailure::None;
    QString detail;
    if (!store::kx::readHeader(source, &sourceFields, &sourceOrigin, &kind, &detail))
        return refuse(store::kx::openFailureText(kind, detail));
    if (sourceFields.size() != m_fields->size())
        return refuse(u"它有%1个字段，登记册有%2个字段。"_s.arg(sourceFields.size()).arg(m_fields->size()));
    for (qsizetype i = 0; i < sourceFields.size(); ++i) {
        if (sourceFields.at(i).name != m_fields->at(i).name)
            return refuse(u"它的第%1个字段是“%2”，登记册的第%1个字段是“%3”。"_s.arg(i + 1).arg(sourceFields.at(i).name,
                                                                                               m_fields->at(i).name));
        if (sourceFields.at(i).type != m_fields->at(i).type)
            return refuse(u"字段“%1”的类型与登记册不同。"_s.arg(m_fields->at(i).name));
    }
    store::SqliteStatement rows(source.handle(),
                                u"SELECT %1 FROM kx_records ORDER BY kx_id"_s.arg(store::kx::columnList(*m_fields)));
    if (!rows.isValid())
        return refuse(store::kx::openFailureText(store::kx::failureOf(rows.prepareResult()), source.errorMessage()));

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
    int waiting = 0;
    QString failure;
    const auto flush = [&] {
        if (waiting == 0)
            return true;
        const PgResult result = m_connection->exec(waiting == appendBatchRows ? fullBatch : rowsOf(waiting), params);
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
    int step = SQLITE_ROW;
    for (int number = 1; (step = rows.step()) == SQLITE_ROW; ++number) {
        params << m_clerk.toUtf8();
        for (qsizetype i = 0; i < m_fields->size(); ++i) {
            QString problem;
            const auto stored =
                store::values::toStored(m_fields->at(i), store::values::read(m_fields->at(i), rows, int(i)), &problem);
            if (!stored)
                return refuse(u"第%1条记录：%2"_s.arg(number).arg(problem));
            params << values::toParam(*stored);
        }
        if (++waiting == appendBatchRows && !flush())
            return fail(error, failure);
    }
    if (step == SQLITE_DONE && !flush())
        return fail(error, failure);
    if (step != SQLITE_DONE)
        return refuse(store::kx::openFailureText(store::kx::failureOf(step), source.errorMessage()));
    if (!transaction.commit())
        return fail(error, m_connection->failure(action));

    const bool wasPastEnd = pastEnd();
    const qint64 current = wasPastEnd ? 0 : m_ids[m_position];
    m_ids.insert(m_ids.end(), added.begin(), added.end());
    std::sort(m_ids.begin(), m_ids.end());
    m_position =
        wasPastEnd ? m_ids.size() : size_t(std::lower_bound(m_ids.begin(), m_ids.end(), current) - m_ids.begin());
    return true;
}

} // namespace server
