/*
 * Presents the rows of the SQLite table kx_records as numbered records with a cursor. m_ids lists
 * the row ids in ascending order: record number n is entry n-1, and m_position is the cursor's
 * index in it, equal to the list's size once past the end. Reads turn a position into an id and
 * load that row through a prepared statement into a small cache keyed by id. Writes convert their
 * values first, then change the table in one transaction, and touch the id list, cursor and cache
 * only after the commit, so a failure leaves memory and file in step. Scans walk the table beside
 * m_ids, which keeps rows added by others out of the numbering.
 */
#include "store/record_file.h"

#include "store/date_text.h"
#include "store/field_value.h"
#include "store/gbk_text.h"
#include "store/record_feed.h"
#include "store/record_file_format.h"
#include "store/record_file_writer.h"
#include "store/scratch_file.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace store {

namespace {

using OpenFailure = RecordEngine::OpenFailure;

// How long SQLite retries while another connection holds a lock before it reports busy. The
// calling thread waits meanwhile.
constexpr int busyTimeoutMs = 200;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteReason(int code, const QString &message)
{
    // The low byte is the primary result code; extended codes carry detail above it.
    // SQLITE_BUSY_SNAPSHOT, 517, is 2 * 256 + 5 and so lands on SQLITE_BUSY, 5.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"文件正被其他程序使用，请稍后再试。"_s;
    case SQLITE_FULL:
        return u"磁盘已满。"_s;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return u"没有写入权限。"_s;
    default:
        return u"数据库错误：%1"_s.arg(message);
    }
}

// Column 0 is the source id and the fields start at 1, as loadRow() expects. The comma belongs to
// the column text, so an empty field list still gives valid SQL.
QString selectRowSql(const FieldList &fields)
{
    const QString columns = fields.isEmpty() ? QString() : u", "_s + kx::columnList(fields);
    return u"SELECT kx_source_id%1 FROM kx_records WHERE kx_id = ?1"_s.arg(columns);
}

// Rows with their id and source link first: column 0 id, 1 source id, fields from 2.
QString scanSql(const FieldList &fields, bool fromId)
{
    const QString columns = fields.isEmpty() ? QString() : u", "_s + kx::columnList(fields);
    return u"SELECT kx_id, kx_source_id%1 FROM kx_records%2 ORDER BY kx_id"_s.arg(
        columns, fromId ? u" WHERE kx_id >= ?1"_s : QString());
}

// Rows from id ?1 on with their id only: column 0 id, fields from 1. A scan
// reads no column it was not asked for.
QString fieldScanSql(const FieldList &fields)
{
    const QString columns = fields.isEmpty() ? QString() : u", "_s + kx::columnList(fields);
    return u"SELECT kx_id%1 FROM kx_records WHERE kx_id >= ?1 ORDER BY kx_id"_s.arg(columns);
}

// For field i, parameter 2i+1 says whether to set it and 2i+2 holds the value;
// one statement serves every combination of kept and written fields.
QString updateSql(const FieldList &fields)
{
    // Assigning the column to itself changes nothing, but keeps the SET list from being empty when
    // there are no fields.
    QStringList assignments{u"kx_source_id = kx_source_id"_s};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString column = kx::quoteIdentifier(fields.at(i).name);
        assignments << u"%1 = CASE ?%2 WHEN 1 THEN ?%3 ELSE %1 END"_s.arg(column).arg(2 * i + 1).arg(2 * i + 2);
    }
    // The id takes the number after the last pair: with two fields the pairs are ?1 ?2 and ?3 ?4,
    // and the id is ?5. update() works out the same numbers, so the two must change together.
    return u"UPDATE kx_records SET %1 WHERE kx_id = ?%2"_s.arg(assignments.join(u", "_s)).arg(2 * fields.size() + 1);
}

} // namespace

// Checks the fields and the place first, builds the file under a scratch path, and moves it to its
// name as the last step. A failure on the way leaves no half-made record file at path.
bool RecordFile::create(const QString &path, const FieldList &fields, QString *error)
{
    const auto refuse = [&](const QString &reason) {
        if (error)
            *error = u"无法建立记录文件“%1”：%2"_s.arg(native(path), reason);
        return false;
    };
    if (const QString problem = kx::checkFields(fields); !problem.isEmpty())
        return refuse(problem);
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // asked about too.
    if (info.exists() || info.isSymLink())
        return refuse(u"文件已经存在，不会覆盖。"_s);
    if (!info.absoluteDir().exists())
        return refuse(u"文件夹“%1”不存在。"_s.arg(native(info.absolutePath())));

    ScratchFile scratch(path);
    if (!scratch.isValid())
        return refuse(u"无法在文件夹“%1”中写入。"_s.arg(native(info.absolutePath())));
    {
        // The block ends the connection's life before the file is moved; Windows does not rename a
        // file that is held open this way.
        SqliteDatabase db;
        // Opened without SQLITE_OPEN_CREATE, so the scratch file must already be on disk.
        const int rc = db.open(scratch.path(), SQLITE_OPEN_READWRITE);
        if (rc != SQLITE_OK)
            return refuse(sqliteReason(rc, QString()));
        QString detail;
        if (!kx::initialise(db, kx::normalised(fields), QString(), &detail))
            return refuse(sqliteReason(db.errorCode(), detail));
    }
    QString moveError;
    if (!scratch.moveIntoPlace(false, &moveError))
        return refuse(moveError);
    return true;
}

// failure and error must both be given: a refusal writes to them without a test. On success
// neither is written.
std::unique_ptr<RecordFile> RecordFile::open(const QString &path, OpenFailure *failure, QString *error)
{
    const auto refuse = [&](OpenFailure kind, const QString &detail) {
        *failure = kind;
        *error = u"无法打开记录文件“%1”：%2"_s.arg(native(path), kx::openFailureText(kind, detail));
        return std::unique_ptr<RecordFile>();
    };
    // Tested before SQLite sees the path, whose general "cannot open" would not tell a missing
    // file from a folder.
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(OpenFailure::Missing, {});
    if (info.isDir())
        return refuse(OpenFailure::NotRecordFile, {});

    // Owned from the start, so a refusal further down destroys the half-built object together with
    // its connection.
    std::unique_ptr<RecordFile> file(new RecordFile);
    file->m_path = path;
    // Without SQLITE_OPEN_CREATE: opening must never bring a file into being.
    const int rc = file->m_db.open(path, SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        return refuse(kx::failureOf(rc), {});
    // Set before the header is read, so that a short lock held by another program delays the open
    // instead of failing it.
    sqlite3_busy_timeout(file->m_db.handle(), busyTimeoutMs);

    FieldList fields;
    OpenFailure kind = OpenFailure::None;
    QString detail;
    if (!kx::readHeader(file->m_db, &fields, &file->m_sourcePath, &kind, &detail))
        return refuse(kind, detail);
    // SQLite quietly falls back to read-only access when it may not write to the file. Refusing
    // here tells the user at opening rather than at the first save; coming after the header check,
    // it leaves a foreign file to be reported as such.
    if (file->m_db.isReadOnly())
        return refuse(OpenFailure::Unreadable, {});
    // Commits then wait for the disk. The setting belongs to the connection and is not stored in
    // the file, so it is made at each open.
    file->m_db.exec("PRAGMA synchronous = FULL");
    // A tool may have switched the file to write-ahead logging. Its latest
    // changes would then live in a file beside it that a backup does not
    // take along: back to the rollback journal, which folds them in first.
    if (kx::journalMode(file->m_db) == "wal" && file->m_db.exec("PRAGMA journal_mode = DELETE") != SQLITE_OK)
        return refuse(kx::failureOf(file->m_db.errorCode()), file->m_db.errorMessage());

    // Maps a field name to its position. The map and the field list are shared with the rows built
    // here instead of being made again for each.
    auto index = std::make_shared<QHash<QString, int>>();
    for (qsizetype i = 0; i < fields.size(); ++i)
        index->insert(fields.at(i).name, int(i));
    file->m_fields = std::make_shared<const FieldList>(fields);
    file->m_index = index;
    // Given out when there is no current record: it knows the fields but holds no values.
    file->m_emptyRow = RecordRow(file->m_fields, file->m_index, {});

    // Needs m_fields, from which the SQL is built, so it cannot move up.
    if (!file->prepareStatements())
        return refuse(kx::failureOf(file->m_db.errorCode()), file->m_db.errorMessage());

    // The ids come a window at a time: a long register opens as fast as a short one.
    if (int step = SQLITE_OK; !file->m_ids.start(file->m_db.handle(), &step))
        return refuse(kx::failureOf(step), file->m_db.errorMessage());
    return file;
}

// error must be given, records may be null. fields can be filled already when a later check
// refuses, so use it only after a true result.
bool RecordFile::inspect(const QString &path, FieldList *fields, QString *error, qint64 *records)
{
    const auto refuse = [&](OpenFailure kind, const QString &detail) {
        *error = u"无法打开记录文件“%1”：%2"_s.arg(native(path), kx::openFailureText(kind, detail));
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(OpenFailure::Missing, {});
    if (info.isDir())
        return refuse(OpenFailure::NotRecordFile, {});
    SqliteDatabase db;
    // Read-only, so looking at a file does not change it, and a write-protected file that open()
    // refuses can still be inspected.
    if (const int rc = db.open(path, SQLITE_OPEN_READONLY); rc != SQLITE_OK)
        return refuse(kx::failureOf(rc), {});
    OpenFailure kind = OpenFailure::None;
    QString detail;
    QString sourcePath;
    if (!kx::readHeader(db, fields, &sourcePath, &kind, &detail))
        return refuse(kind, detail);
    // The records table must have the columns its fields name, and every
    // page of it must be a page of that table: counting walks them all, and
    // through a mapping of the file, without copying them.
    const SqliteStatement select(db.handle(), selectRowSql(*fields));
    if (!select.isValid())
        return refuse(kx::failureOf(select.prepareResult()), db.errorMessage());
    // An upper limit of 1 GiB on the mapping, not an allocation; what lies beyond it is read in
    // the ordinary way.
    db.exec("PRAGMA mmap_size = 1073741824");
    SqliteStatement count(db.handle(), u"SELECT count(*) FROM kx_records"_s);
    if (!count.isValid())
        return refuse(kx::failureOf(count.prepareResult()), db.errorMessage());
    // count(*) yields one row even for an empty table, so another result is a failure.
    if (const int rc = count.step(); rc != SQLITE_ROW)
        return refuse(kx::failureOf(rc), db.errorMessage());
    if (records)
        *records = count.columnInt64(0);
    return true;
}

// The three statements live as long as the connection and are bound anew for each use. Their users
// reset them after stepping, which ends the read or write and lets them be bound again.
bool RecordFile::prepareStatements()
{
    m_selectRow = SqliteStatement(m_db.handle(), selectRowSql(*m_fields), true);
    m_insert = SqliteStatement(m_db.handle(), kx::insertSql(*m_fields), true);
    m_update = SqliteStatement(m_db.handle(), updateSql(*m_fields), true);
    return m_selectRow.isValid() && m_insert.isValid() && m_update.isValid();
}

// With five records, positions 0 to 4 give 1 to 5, and past the end, position 5, gives 6. An empty
// file gives 0, although its position is 0 as well.
int RecordFile::recordNumber() const
{
    return m_ids.empty() ? 0 : int(m_position) + 1;
}

// In an empty file position 0 is also the past-the-end position, so no special case is needed.
void RecordFile::first()
{
    m_position = 0;
}

void RecordFile::last()
{
    m_position = m_ids.empty() ? 0 : m_ids.size() - 1;
}

// Asks has() about one position instead of comparing with the total, as the ids are learnt in
// windows and the total may need more reading. Numbers below 1 are ruled out before the cast,
// which would turn them into huge positions.
void RecordFile::moveTo(int recordNumber)
{
    m_position = recordNumber >= 1 && m_ids.has(size_t(recordNumber - 1)) ? size_t(recordNumber - 1) : m_ids.size();
}

// Stops one place after the last record; further calls stay there.
void RecordFile::skip()
{
    if (m_ids.has(m_position))
        ++m_position;
}

// firstColumn depends on the query: 1 after selectRowSql(), which puts the source id first, and 2
// after scanSql(), which puts id and source id first.
RecordRow RecordFile::rowFrom(const SqliteStatement &statement, int firstColumn) const
{
    QVariantList values;
    values.reserve(m_fields->size());
    for (qsizetype i = 0; i < m_fields->size(); ++i)
        values << values::read(m_fields->at(i), statement, firstColumn + int(i));
    return RecordRow(m_fields, m_index, values);
}

// False means the row is gone or could not be read, and the outputs are then untouched. A missing
// source link comes out as 0.
bool RecordFile::loadRow(qint64 id, RecordRow *row, qint64 *sourceId) const
{
    m_selectRow.bindInt64(1, id);
    const bool found = m_selectRow.step() == SQLITE_ROW;
    if (found) {
        *sourceId = m_selectRow.columnIsNull(0) ? 0 : m_selectRow.columnInt64(0);
        *row = rowFrom(m_selectRow, 1);
    }
    // Comes after the values are taken, since they are read from the current step. Left out, the
    // statement would keep its read lock on the file and could not be bound again.
    m_selectRow.reset();
    return found;
}

// Id 0 marks a cache slot as empty. The cache compares ids only and cannot see that values have
// changed, so writers call this after a commit.
void RecordFile::forgetRows() const
{
    m_rowId = 0;
    m_otherRowId = 0;
}

// Loads on demand: moving the cursor reads no row until a value is asked for. The reference points
// into the cache and its content changes when another record is loaded. A row that can no longer
// be loaded reads as empty, while its number stays taken.
const RecordRow &RecordFile::currentRow() const
{
    if (pastEnd())
        return m_emptyRow;
    const qint64 id = m_ids[m_position];
    if (m_rowId != id) {
        if (!loadRow(id, &m_row, &m_rowSourceId)) {
            m_rowId = 0;
            return m_emptyRow;
        }
        m_rowId = id;
    }
    return m_row;
}

// Uses a second cache slot, so reading other records does not push out the current one. A list
// that asks for several fields of one record in a row loads it once.
QVariant RecordFile::readAt(int recordNumber, const QString &field) const
{
    if (recordNumber < 1 || !m_ids.has(size_t(recordNumber - 1)))
        return m_emptyRow.value(field);
    const qint64 id = m_ids[size_t(recordNumber - 1)];
    // The main slot may still hold a record the cursor has since left; it is valid for its id all
    // the same.
    if (id == m_rowId)
        return m_row.value(field);
    if (id != m_otherRowId) {
        qint64 sourceId = 0;
        if (!loadRow(id, &m_otherRow, &sourceId)) {
            m_otherRowId = 0;
            return m_emptyRow.value(field);
        }
        m_otherRowId = id;
    }
    return m_otherRow.value(field);
}

bool RecordFile::fail(QString *error, const QString &message) const
{
    if (error)
        *error = message;
    return false;
}

// Takes the connection's latest error, so call it before another SQLite call replaces that. In a
// return statement it runs before the local transaction and statements are destroyed.
QString RecordFile::sqliteFailure(const QString &action) const
{
    return u"%1失败（记录文件“%2”）：%3"_s.arg(action, native(m_path),
                                               sqliteReason(m_db.errorCode(), m_db.errorMessage()));
}

// A list shorter than the fields is filled up with empty values, a longer one is refused. With
// three fields and two values, the third is converted from an invalid QVariant.
bool RecordFile::add(const QVariantList &values, QString *error, const AuditCompanion *audit)
{
    if (values.size() > m_fields->size())
        return fail(error, u"给出了%1个值，但记录文件“%2”只有%3个字段。"_s.arg(values.size())
                               .arg(native(m_path))
                               .arg(m_fields->size()));
    QVariantList stored;
    for (qsizetype i = 0; i < m_fields->size(); ++i) {
        // Conversion comes before the transaction, so a value that does not fit is refused without
        // locking the file.
        const auto value = values::toStored(m_fields->at(i), i < values.size() ? values.at(i) : QVariant(), error);
        if (!value)
            return false;
        stored << *value;
    }

    // prepare() runs before the transaction is opened, write() inside it; a failure of either
    // returns before the commit.
    if (audit && !audit->prepare(m_db, error))
        return false;
    SqliteTransaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, sqliteFailure(u"添加记录"_s));
    // Parameter 1 is the source link, null because this record is not a copy. The fields follow
    // from 2, so field 0 is bound to ?2.
    m_insert.bindNull(1);
    for (qsizetype i = 0; i < stored.size(); ++i)
        values::bind(m_insert, int(i) + 2, stored.at(i));
    const int rc = m_insert.step();
    m_insert.reset();
    if (rc != SQLITE_DONE)
        return fail(error, sqliteFailure(u"添加记录"_s));
    // Read before the audit is written: an insert of its own on this connection would replace the
    // last id.
    const qint64 id = m_db.lastInsertId();
    if (audit && !audit->write(m_db, error))
        return false;
    if (!transaction.commit())
        return fail(error, sqliteFailure(u"添加记录"_s));

    // Reached only after the commit, so m_ids does not name a row that was not kept. The new
    // record becomes the current one.
    m_ids.append(id);
    m_position = m_ids.size() - 1;
    return true;
}

// Separates "keep" from "set": no optional means the stored value stays, while an optional holding
// a null value is written. For three fields, [invalid, "x"] becomes [keep, "x", keep], as fields
// after the end of the list are kept too.
bool RecordFile::toStored(const QVariantList &values, QList<std::optional<QVariant>> *stored, QString *error) const
{
    if (values.size() > m_fields->size())
        return fail(error, u"给出了%1个值，但记录文件“%2”只有%3个字段。"_s.arg(values.size())
                               .arg(native(m_path))
                               .arg(m_fields->size()));
    *stored = QList<std::optional<QVariant>>(m_fields->size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!values.at(i).isValid())
            continue;
        (*stored)[i] = values::toStored(m_fields->at(i), values.at(i), error);
        if (!(*stored)[i])
            return false;
    }
    return true;
}

// Runs inside the caller's transaction. Flag 1 writes the value, 0 lets the CASE keep the column.
bool RecordFile::update(qint64 id, const QList<std::optional<QVariant>> &stored)
{
    for (qsizetype i = 0; i < stored.size(); ++i) {
        m_update.bindInt64(int(2 * i + 1), stored.at(i) ? 1 : 0);
        // Bound for kept fields as well: a reset statement holds on to its bindings, and the value
        // of an earlier record would otherwise stay attached.
        values::bind(m_update, int(2 * i + 2), stored.at(i).value_or(QVariant()));
    }
    m_update.bindInt64(int(2 * stored.size() + 1), id);
    const int rc = m_update.step();
    m_update.reset();
    return rc == SQLITE_DONE;
}

// A batch of one, so that single and multiple writes share the same checks, transaction and audit
// handling.
bool RecordFile::write(const QVariantList &values, QString *error, const AuditCompanion *audit)
{
    if (pastEnd())
        return fail(error, u"记录文件“%1”没有当前记录，无法写入。"_s.arg(native(m_path)));
    return writeRecords({{recordNumber(), values}}, error, audit);
}

// Resolves every number to an id and converts every value before the transaction begins; a bad
// number or value therefore stops the batch with nothing written.
bool RecordFile::writeRecords(const QMap<int, QVariantList> &valuesByRecordNumber, QString *error,
                              const AuditCompanion *audit)
{
    QList<std::pair<qint64, QList<std::optional<QVariant>>>> updates;
    for (auto it = valuesByRecordNumber.constBegin(); it != valuesByRecordNumber.constEnd(); ++it) {
        if (it.key() < 1 || !m_ids.has(size_t(it.key() - 1)))
            return fail(error, u"记录文件“%1”中没有第%2条记录，无法写入。"_s.arg(native(m_path)).arg(it.key()));
        QList<std::optional<QVariant>> stored;
        if (!toStored(it.value(), &stored, error))
            return false;
        updates.append({m_ids[size_t(it.key() - 1)], stored});
    }

    if (audit && !audit->prepare(m_db, error))
        return false;
    SqliteTransaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, sqliteFailure(u"保存记录"_s));
    for (const auto &[id, stored] : std::as_const(updates)) {
        if (!update(id, stored))
            return fail(error, sqliteFailure(u"保存记录"_s));
    }
    if (audit && !audit->write(m_db, error))
        return false;
    if (!transaction.commit())
        return fail(error, sqliteFailure(u"保存记录"_s));
    // The cached rows may hold the old values. The cursor stays, and the next read loads the
    // record again.
    forgetRows();
    return true;
}

// Remembers the id, not the position, so the cursor may move on before purge(). Marking a record
// twice counts once, and it stays readable until the purge.
void RecordFile::deleteCurrent()
{
    if (!pastEnd())
        m_marked.insert(m_ids[m_position]);
}

bool RecordFile::purge(QString *error, const AuditCompanion *audit)
{
    // Nothing marked is a success, and no audit is written for it.
    if (m_marked.isEmpty())
        return true;
    // Marks live only until this purge, whatever its outcome: a delete the
    // caller was told had failed must not be carried out by a later purge.
    const auto forgetMarks = qScopeGuard([this] { m_marked.clear(); });
    if (audit && !audit->prepare(m_db, error))
        return false;
    SqliteTransaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, sqliteFailure(u"删除记录"_s));
    // One statement is bound again for each mark; a failure at one of them returns before the
    // commit, so the earlier deletions are not kept either.
    SqliteStatement remove(m_db.handle(), u"DELETE FROM kx_records WHERE kx_id = ?1"_s);
    if (!remove.isValid())
        return fail(error, sqliteFailure(u"删除记录"_s));
    for (const qint64 id : std::as_const(m_marked)) {
        remove.bindInt64(1, id);
        const int rc = remove.step();
        remove.reset();
        if (rc != SQLITE_DONE)
            return fail(error, sqliteFailure(u"删除记录"_s));
    }
    if (audit && !audit->write(m_db, error))
        return false;
    if (!transaction.commit())
        return fail(error, sqliteFailure(u"删除记录"_s));

    const bool wasPastEnd = pastEnd();
    // Taken before the ids are erased, since the positions behind a removed record shift.
    const qint64 current = wasPastEnd ? 0 : m_ids[m_position];
    std::vector<qint64> &ids = m_ids.all();
    // m_marked is still filled here; the guard empties it on return. With ids 10, 20, 30, 40 and
    // the cursor on a removed 20, the search for 20 in 10, 30, 40 gives position 1, record 30. If
    // 40 was current and removed, the search runs off the end and is held at the last record. The
    // search relies on ascending ids.
    std::erase_if(ids, [this](qint64 id) { return m_marked.contains(id); });
    forgetRows();
    // Stay on the same record, or on the one that took its place.
    if (ids.empty())
        m_position = 0;
    else if (wasPastEnd)
        m_position = ids.size() - 1;
    else
        m_position = std::min(size_t(std::lower_bound(ids.begin(), ids.end(), current) - ids.begin()), ids.size() - 1);
    return true;
}

// The current record is tested too, so to reach the next match the caller skips first. Without a
// match, or when reading fails, the cursor ends past the end.
bool RecordFile::find(const Predicate &predicate)
{
    if (pastEnd())
        return false;
    SqliteStatement scan(m_db.handle(), scanSql(*m_fields, true));
    if (!scan.isValid()) {
        m_position = m_ids.size();
        return false;
    }
    scan.bindInt64(1, m_ids[m_position]);
    bool found = false;
    // forEachRow() moves the cursor along with the walk, so stopping at a match leaves it there
    // with the row already loaded.
    forEachRow(scan, m_position, [&](const RecordRow &row) {
        found = predicate(row);
        return !found;
    });
    if (!found)
        m_position = m_ids.size();
    return found;
}

namespace {

// Steps a statement whose first column is kx_id through the rows of ids, the
// rows this file knew when it was opened, from position on; rows someone else
// added since are passed over. visit(position, id) returns false to stop.
// Gives the step result that ended the walk (SQLITE_ROW when stopped early).
template <typename Visit>
int stepKnownRows(SqliteStatement &statement, const RecordIds &ids, size_t position, Visit &&visit)
{
    // Both sides ascend by id, so one pass pairs them. With known ids 1, 3, 5 and table rows 1, 2,
    // 5: row 2 finds 3 waiting and is passed over; row 5 moves the position past 3, which is gone
    // from the table, and is visited as position 2.
    int rc = SQLITE_DONE;
    while ((rc = statement.step()) == SQLITE_ROW) {
        const qint64 id = statement.columnInt64(0);
        while (ids.has(position) && ids[position] < id)
            ++position;
        // Beyond the last known id there are only rows added later, so the walk ends here, also
        // with SQLITE_ROW. Callers therefore take both SQLITE_ROW and SQLITE_DONE as success.
        if (!ids.has(position))
            break;
        if (ids[position] != id)
            continue;
        if (!visit(position, id))
            break;
    }
    return rc;
}

} // namespace

// The statement must have the layout of scanSql(). Moves the cursor and fills the current-row
// cache for each row visited, so code called from visit sees that row as current. A caller that
// must not move the cursor restores it afterwards.
int RecordFile::forEachRow(SqliteStatement &scan, size_t position,
                           const std::function<bool(const RecordRow &row)> &visit)
{
    return stepKnownRows(scan, m_ids, position, [&](size_t at, qint64 id) {
        // A copy of its own for the visitor: m_row could be loaded afresh if visit reads from this
        // store.
        const RecordRow row = rowFrom(scan, 2);
        m_position = at;
        m_row = row;
        m_rowId = id;
        m_rowSourceId = scan.columnIsNull(1) ? 0 : scan.columnInt64(1);
        return visit(row);
    });
}

namespace {

// The date part of a stored date-time, read straight from its "YYYY-MM-DD"
// start; other forms go the long way. Null when unset: NULL reads as empty
// text, which is unset too.
QDate storedDate(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    // Gives -1 when a character is not a digit; as a month or day that makes the date invalid, and
    // the text goes on to the slower parser.
    auto digits = [&text](int from, int count) {
        int number = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = text.at(i);
            if (c < '0' || c > '9')
                return -1;
            number = number * 10 + (c - '0');
        }
        return number;
    };
    // "2024-03-15 08:30" gives 2024, 3 and 15, and the time is ignored. A valid date with a year
    // below 1900, such as "1899-12-30", counts as unset.
    if (text.size() >= 10 && text.at(4) == '-' && text.at(7) == '-') {
        // The year as typed: asking the date for it would convert the date back.
        const int year = digits(0, 4);
        const QDate date(year, digits(5, 2), digits(8, 2));
        if (date.isValid())
            return year < 1900 ? QDate() : date;
    }
    const QDateTime value = dates::fromStorage(QString::fromUtf8(text));
    return dates::isUnset(value) ? QDate() : value.date();
}

// The fields from column 1 on, as a scan hands them over.
void fillScanRow(const SqliteStatement &statement, const FieldList &fields, std::vector<RecordFile::ScanValue> &row)
{
    // The texts are views into SQLite's memory for the current row, which the next step or reset
    // takes back; a visitor must copy what it keeps. row is reused from record to record and must
    // have one entry for each field.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int column = int(i) + 1;
        RecordFile::ScanValue &value = row[size_t(i)];
        const QByteArrayView bytes = statement.columnUtf8(column);
        value.text = QUtf8StringView(bytes.data(), bytes.size());
        if (fields.at(i).type == FieldType::DateTime)
            value.date = storedDate(bytes);
    }
}

} // namespace

bool RecordFile::scan(const QStringList &names, const ScanVisitor &visit, QString *error) const
{
    // From the first record with a count of -1, which means no limit.
    return scan(names, 1, -1, visit, error);
}

// Keeps the order asked for, which becomes the column order and so the order of the values a
// visitor gets.
bool RecordFile::chooseFields(const QStringList &names, FieldList *chosen, QString *error) const
{
    for (const QString &name : names) {
        const int position = fieldPosition(name);
        if (position < 0)
            return fail(error, u"记录文件“%1”中没有字段“%2”。"_s.arg(native(m_path), name));
        chosen->append(m_fields->at(position));
    }
    return true;
}

bool RecordFile::scanRecords(const QStringList &names, std::span<const int> recordNumbers,
                             const store::RecordsVisitor &visit, QString *error) const
{
    FieldList chosen;
    if (!chooseFields(names, &chosen, error))
        return false;
    // Comes after the names are checked, so an unknown field is an error even with no records to
    // read.
    if (recordNumbers.empty())
        return true;
    const QString columns = chosen.isEmpty() ? QString() : u", "_s + kx::columnList(chosen);
    SqliteStatement select(m_db.handle(), u"SELECT kx_id%1 FROM kx_records WHERE kx_id = ?1"_s.arg(columns));
    if (!select.isValid())
        return fail(error, sqliteFailure(u"读取记录"_s));
    // One read transaction for all the lookups: each on its own would take
    // the file's lock and check it for changes anew. Inside a caller's
    // transaction there is nothing to begin.
    const bool own = sqlite3_get_autocommit(m_db.handle()) != 0 &&
                     sqlite3_exec(m_db.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs on every way out from here, including a failed read. The statement is reset before the
    // COMMIT because a read still in progress would hold its lock beyond it.
    const auto end = qScopeGuard([&] {
        select.reset();
        if (own)
            sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr);
    });
    std::vector<ScanValue> row(size_t(chosen.size()));
    for (const int number : recordNumbers) {
        if (number < 1 || !m_ids.has(size_t(number - 1)))
            continue;
        select.bindInt64(1, m_ids[size_t(number - 1)]);
        // SQLITE_DONE means the row has been deleted since its id was learnt; it is passed over
        // without a visit.
        const int rc = select.step();
        if (rc == SQLITE_ROW) {
            fillScanRow(select, chosen, row);
            visit(number, row);
        } else if (rc != SQLITE_DONE) {
            return fail(error, sqliteFailure(u"读取记录"_s));
        }
        select.reset();
    }
    return true;
}

bool RecordFile::scan(const QStringList &names, int first, int count, const ScanVisitor &visit, QString *error) const
{
    FieldList chosen;
    if (!chooseFields(names, &chosen, error))
        return false;
    // A range that starts behind the last record is a success with no visits, so a caller may ask
    // for a page that turns out to be empty.
    if (first < 1 || count == 0 || !m_ids.has(size_t(first - 1)))
        return true;
    // One statement is one read transaction: the whole range in one pass,
    // starting at its first record's id rather than walking up to it.
    SqliteStatement select(m_db.handle(), fieldScanSql(chosen));
    if (!select.isValid())
        return fail(error, sqliteFailure(u"读取记录"_s));
    select.bindInt64(1, m_ids[size_t(first - 1)]);
    std::vector<ScanValue> row(size_t(chosen.size()));
    // Counts down after each visit: a count of 3 goes 2, 1, 0 and stops after the third. From -1
    // it goes on to -2 and -3 and does not meet 0, so the walk runs to the end.
    int left = count;
    const int rc = stepKnownRows(select, m_ids, size_t(first - 1), [&](size_t, qint64) {
        fillScanRow(select, chosen, row);
        visit(row);
        return --left != 0;
    });
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(error, sqliteFailure(u"读取记录"_s));
    return true;
}

// Adds to ids without clearing it. The answer comes straight from the table, so it can include a
// record another connection has added, for which this store has no number yet.
bool RecordFile::idsWithText(const QString &field, const QString &text, QList<qint64> *ids, QString *error)
{
    if (fieldPosition(field) < 0)
        return fail(error, u"记录文件中没有字段“%1”。"_s.arg(field));
    // Other fields are searched without an index made here. A field is noted in m_indexed only
    // after the commit, so a failed attempt is made again at the next search.
    if (kx::indexedFields().contains(field) && !m_indexed.contains(field)) {
        // Made once, in a transaction of its own, and kept in the file: a
        // reader of the format passes over an index it does not need.
        SqliteTransaction transaction(m_db);
        if (!transaction.isActive() || m_db.exec(kx::indexSql(field).toUtf8().constData()) != SQLITE_OK ||
            !transaction.commit())
            return fail(error, sqliteFailure(u"建立查找编号的索引"_s));
        m_indexed.insert(field);
    }
    SqliteStatement select(m_db.handle(),
                           u"SELECT kx_id FROM kx_records WHERE %1 = ?1 ORDER BY kx_id"_s.arg(kx::indexedValue(field)));
    if (!select.isValid())
        return fail(error, sqliteFailure(u"查找记录"_s));
    // The trimmed text is compared with the expression kx::indexedValue() gives for the column.
    select.bindText(1, text.trimmed());
    int rc = SQLITE_OK;
    while ((rc = select.step()) == SQLITE_ROW)
        ids->append(select.columnInt64(0));
    if (rc != SQLITE_DONE)
        return fail(error, sqliteFailure(u"查找记录"_s));
    return true;
}

// Works in two steps: the scan only collects ids, and copyIds() then reads the matching rows. The
// inner block closes the scan and puts the cursor back before the copying starts.
bool RecordFile::copyMatching(RecordFileWriter &result, const Predicate &predicate, QString *error)
{
    std::vector<qint64> ids;
    {
        // The scan runs through forEachRow(), which drags the cursor along; the guard puts it back
        // when reading fails as well.
        const size_t savedPosition = m_position;
        const auto restoreCursor = qScopeGuard([&] {
            m_position = savedPosition;
            forgetRows();
        });
        SqliteStatement scan(m_db.handle(), scanSql(*m_fields, false));
        const bool read = scan.isValid() && [&] {
            const int rc = forEachRow(scan, 0, [&](const RecordRow &row) {
                // forEachRow() has set m_rowId to the row being visited before it calls this.
                if (predicate(row))
                    ids.push_back(m_rowId);
                return true;
            });
            return rc == SQLITE_DONE || rc == SQLITE_ROW;
        }();
        if (!read)
            return fail(error, u"无法把记录复制到“%1”：%2"_s.arg(native(result.path()),
                                                                 sqliteReason(m_db.errorCode(), m_db.errorMessage())));
    }
    return copyIds(result, ids, error);
}

bool RecordFile::copyMatching(RecordFileWriter &result, const QString &field, const FieldPredicate &predicate,
                              QString *error)
{
    std::vector<qint64> ids;
    if (!matchingIds(field, predicate, &ids))
        return fail(error, u"无法把记录复制到“%1”：%2"_s.arg(native(result.path()), sqliteFailure(u"读取记录"_s)));
    return copyIds(result, ids, error);
}

// Reads one column and hands the predicate its converted value, leaving cursor and cached rows
// alone. On false, ids may already hold some matches and should be dropped.
bool RecordFile::matchingIds(const QString &field, const FieldPredicate &predicate, std::vector<qint64> *ids) const
{
    const int fieldAt = fieldPosition(field);
    if (fieldAt < 0)
        return false;
    const 字段定义 &definition = m_fields->at(fieldAt);
    SqliteStatement scan(
        m_db.handle(), u"SELECT kx_id, %1 FROM kx_records ORDER BY kx_id"_s.arg(kx::quoteIdentifier(definition.name)));
    if (!scan.isValid())
        return false;
    const int rc = stepKnownRows(scan, m_ids, 0, [&](size_t, qint64 id) {
        if (predicate(values::read(definition, scan, 1)))
            ids->push_back(id);
        return true;
    });
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    scan.reset();
    return ok;
}

// Copies the rows in the order of ids: begin() prepares the target, addStored() takes them one by
// one, and finish() completes it. A false from one of these ends the copy with its reason.
bool RecordFile::copyIds(RecordFileWriter &result, const std::vector<qint64> &ids, QString *error) const
{
    const auto refuse = [&](const QString &reason) {
        return fail(error, u"无法把记录复制到“%1”：%2"_s.arg(native(result.path()), reason));
    };
    // The copy's own failures in the clerk's words while its file is open
    // (a full disk, no right to write); the writer's own texts otherwise.
    QString failure;
    const auto copyFailure = [&] {
        SqliteDatabase &out = result.database();
        // An open target has an SQLite error code to put into words; otherwise the writer's own
        // text is all there is.
        return out.isOpen() ? sqliteReason(out.errorCode(), failure) : failure;
    };
    // m_path is kept as the caller gave it and may be relative, so the absolute form is passed on.
    switch (result.begin(QFileInfo(m_path).absoluteFilePath(), &failure)) {
    case RecordFileWriter::Failure::None:
        break;
    case RecordFileWriter::Failure::Place:
        return refuse(failure);
    case RecordFileWriter::Failure::Write:
        return refuse(copyFailure());
    }
    // Fields from column 2, as in a scan.
    SqliteStatement select(m_db.handle(), u"SELECT kx_id, kx_source_id, %1 FROM kx_records WHERE kx_id = ?1"_s.arg(
                                              kx::columnList(*m_fields)));
    if (!select.isValid())
        return refuse(sqliteReason(m_db.errorCode(), m_db.errorMessage()));
    for (const qint64 id : ids) {
        select.bindInt64(1, id);
        const int rc = select.step();
        // A row deleted since its id was collected gives SQLITE_DONE and counts as nothing to add.
        // addStored() reads the statement's current row, so the reset has to follow it.
        const bool added = rc != SQLITE_ROW || result.addStored(id, select, 2, &failure);
        select.reset();
        if (!added)
            return refuse(copyFailure());
        // Tells a failed read of the source from a row that is merely gone.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return refuse(sqliteReason(m_db.errorCode(), m_db.errorMessage()));
    }
    if (!result.finish(&failure))
        return refuse(copyFailure());
    return true;
}

// The whole feed goes into one transaction, so one bad record means none is kept. The new ids are
// collected aside and join m_ids only after the commit.
bool RecordFile::appendRecords(RecordFeed &records, QString *error)
{
    SqliteTransaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, sqliteFailure(u"追加记录"_s));
    std::vector<qint64> added;
    QVariantList values;
    // The number counts from 1 and serves the message that tells which record could not be
    // converted.
    for (qint64 number = 1; records.next(&values); ++number) {
        m_insert.bindNull(1);
        for (qsizetype i = 0; i < m_fields->size(); ++i) {
            QString problem;
            // value(i) gives an invalid QVariant past the end of the list, so a short record is
            // filled up as in add(); values beyond the last field are not looked at.
            const auto stored = values::toStored(m_fields->at(i), values.value(i), &problem);
            if (!stored) {
                m_insert.reset();
                return fail(error, u"第%1条记录：%2"_s.arg(number).arg(problem));
            }
            values::bind(m_insert, int(i) + 2, *stored);
        }
        const int rc = m_insert.step();
        m_insert.reset();
        if (rc != SQLITE_DONE)
            return fail(error, sqliteFailure(u"追加记录"_s));
        added.push_back(m_db.lastInsertId());
    }
    // next() returns false both at the end and when reading broke off. Without this question a
    // source that failed halfway would be committed as if complete.
    if (!records.problem().isEmpty())
        return fail(error, records.problem());
    if (!transaction.commit())
        return fail(error, sqliteFailure(u"追加记录"_s));

    // Asked before the list grows. With five records and the cursor at position 5, three more
    // would turn that position into record 6; it is moved to 8 to stay past the end. A cursor on a
    // record keeps its place.
    const bool wasPastEnd = pastEnd();
    for (const qint64 id : added)
        m_ids.append(id);
    if (wasPastEnd)
        m_position = m_ids.size();
    return true;
}

qint64 RecordFile::recordId() const
{
    return pastEnd() ? 0 : m_ids[m_position];
}

// A number is the index plus one, so an index of -1 for an unknown id becomes 0, which means no
// such record.
int RecordFile::recordNumberOfId(qint64 id) const
{
    return int(m_ids.indexOf(id)) + 1;
}

qint64 RecordFile::sourceRecordId() const
{
    if (pastEnd())
        return 0;
    // Called for its effect: it loads the row and with it m_rowSourceId. If the load fails,
    // m_rowId is 0 and the comparison below gives 0 instead of another record's link.
    currentRow();
    return m_rowId == m_ids[m_position] ? m_rowSourceId : 0;
}

// For two existing files the canonical paths are compared, which resolves links. A missing file
// has an empty canonical path, so two different missing files would look alike; then the cleaned
// absolute paths decide. From /work, "x/../a.rec" and "a.rec" both become "/work/a.rec".
bool RecordFile::isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// Captures the path by value, not this object, so the function can be called on another thread and
// after this store is closed. Each call opens a separate connection with its own cursor. error
// must be given, as open() writes to it on failure.
RecordStore::Reopener RecordFile::reopener() const
{
    return [path = m_path](QString *error) -> std::unique_ptr<RecordStore> {
        OpenFailure failure = OpenFailure::None;
        return RecordFile::open(path, &failure, error);
    };
}

} // namespace store
