#include "store/record_file_import.h"

#include "store/audit_head.h"
#include "store/audit_outbox.h"
#include "store/date_text.h"
#include "store/field_value.h"
#include "store/gbk_text.h"
#include "store/record_engine.h"
#include "store/record_feed.h"
#include "store/record_file_format.h"
#include "store/record_file_writer.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace store::kx {

namespace {

using OpenFailure = RecordEngine::OpenFailure;

const QByteArray databaseMagic("SQLite format 3\0", 16);
constexpr qsizetype headerSize = 100;

// Longer than any value or row a record file can hold (the widest text
// field, 128 GBK bytes, is at most 192 bytes of UTF-8): SQLite refuses a
// longer one as it reads it, before anything is copied.
constexpr int longestValue = 1 << 20;
// Checking and copying every record costs SQLite about a quarter of a step
// per byte of a real register, and a few for records of empty fields, the
// smallest there are. The bound allows sixteen and a fixed amount for small
// files; past it the file is not what it claims to be, whatever it holds.
constexpr qint64 stepsPerByte = 16;
constexpr qint64 fixedSteps = 10'000'000;
constexpr int stepsPerCall = 1000;
constexpr qsizetype longestSourcePath = 4096;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the 100-byte header says, before SQLite reads a byte of the schema.
QString headerProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return openFailureText(OpenFailure::Unreadable, {});
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize || !header.startsWith(databaseMagic))
        return openFailureText(OpenFailure::NotRecordFile, {});
    // Read and write format 1: a rollback journal, as the program always
    // writes. A WAL database would take pages from a file beside it.
    if (header.at(18) != 1 || header.at(19) != 1)
        return openFailureText(OpenFailure::NotRecordFile, {});
    const qint32 version = qFromBigEndian<qint32>(header.constData() + 60);
    const qint32 application = qFromBigEndian<qint32>(header.constData() + 68);
    if (application != applicationId)
        return openFailureText(OpenFailure::NotRecordFile, {});
    if (version > formatVersion)
        return openFailureText(OpenFailure::NewerFormat, {});
    if (version < formatVersion)
        return openFailureText(OpenFailure::Damaged, {});
    return {};
}

struct SchemaEntry
{
    QString type;
    QString table;
    QString sql;
};
using Schema = QMap<QString, SchemaEntry>;

bool readSchema(const SqliteDatabase &db, Schema *schema)
{
    SqliteStatement rows(db.handle(), u"SELECT type, name, tbl_name, sql FROM sqlite_schema"_s);
    if (!rows.isValid())
        return false;
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW)
        schema->insert(rows.columnText(1), {rows.columnText(0), rows.columnText(2), rows.columnText(3)});
    return rc == SQLITE_DONE;
}

// The schema the program itself makes for these fields, word for word, and
// what may stand beside it: the outbox of audit entries waiting for the
// trail and the trail's head (see store/audit_outbox.h, audit_head.h) and
// the look-up indexes (see kx::indexedFields), as the program makes them. An outbox is
// never read from a file taken in: the copy takes the records alone, so
// another workstation's waiting entries never reach this one's trail.
bool expectedSchema(const FieldList &fields, Schema *schema, Schema *optional, QString *error)
{
    SqliteDatabase db;
    if (db.open(u":memory:"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
        *error = u"内存不足。"_s;
        return false;
    }
    if (!initialise(db, fields, QString(), error))
        return false;
    if (!readSchema(db, schema)) {
        *error = db.errorMessage();
        return false;
    }
    Schema withOptional;
    if (db.exec(audit::outboxSql) != SQLITE_OK || db.exec(audit::headSql) != SQLITE_OK) {
        *error = db.errorMessage();
        return false;
    }
    for (const 字段定义 &field : fields) {
        if (kx::indexedFields().contains(field.name) &&
            db.exec(kx::indexSql(field.name).toUtf8().constData()) != SQLITE_OK) {
            *error = db.errorMessage();
            return false;
        }
    }
    if (!readSchema(db, &withOptional)) {
        *error = db.errorMessage();
        return false;
    }
    for (auto it = withOptional.cbegin(); it != withOptional.cend(); ++it) {
        if (!schema->contains(it.key()))
            optional->insert(it.key(), it.value());
    }
    return true;
}

QString kindName(const QString &type)
{
    if (type == u"table"_s)
        return u"表"_s;
    if (type == u"view"_s)
        return u"视图"_s;
    if (type == u"index"_s)
        return u"索引"_s;
    if (type == u"trigger"_s)
        return u"触发器"_s;
    return type;
}

QString columnType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Logical ? u"INTEGER"_s : u"TEXT"_s;
}

// The first way the records table's columns differ from the expected ones.
QString columnsProblem(const SqliteDatabase &db, const FieldList &fields)
{
    using Column = std::pair<QString, QString>; // name, declared type
    QList<Column> expected{{QString::fromLatin1(idColumn), u"INTEGER"_s},
                           {QString::fromLatin1(sourceIdColumn), u"INTEGER"_s}};
    for (const 字段定义 &field : fields)
        expected.append({field.name, columnType(field.type)});
    QList<Column> found;
    SqliteStatement columns(db.handle(), u"SELECT name, type FROM pragma_table_xinfo('kx_records')"_s);
    while (columns.isValid() && columns.step() == SQLITE_ROW)
        found.append({columns.columnText(0), columns.columnText(1)});

    const auto named = [](const QList<Column> &list, const QString &name) {
        return std::any_of(list.cbegin(), list.cend(), [&name](const Column &column) { return column.first == name; });
    };
    for (const Column &column : std::as_const(expected)) {
        if (!named(found, column.first))
            return u"记录表缺少字段“%1”。"_s.arg(column.first);
    }
    for (const Column &column : std::as_const(found)) {
        if (!named(expected, column.first))
            return u"记录表多出了字段“%1”。"_s.arg(column.first);
    }
    for (qsizetype i = 0; i < expected.size() && i < found.size(); ++i) {
        if (found.at(i).first != expected.at(i).first)
            return u"记录表中字段的顺序与本系统的不同。"_s;
        if (found.at(i).second != expected.at(i).second)
            return u"记录表中字段“%1”的类型是“%2”，应当是“%3”。"_s.arg(found.at(i).first, found.at(i).second,
                                                                       expected.at(i).second);
    }
    return u"记录表的定义与本系统的不同。"_s;
}

QString schemaProblem(const SqliteDatabase &db, const Schema &expected, const Schema &optional, const Schema &found,
                      const FieldList &fields)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto there = found.constFind(it.key());
        if (there == found.cend())
            return u"缺少%1“%2”。"_s.arg(kindName(it->type), it.key());
        if (there->type != it->type)
            return u"“%1”是%2，不是%3。"_s.arg(it.key(), kindName(there->type), kindName(it->type));
        if (there->table != it->table || there->sql != it->sql) {
            if (it.key() == u"kx_records"_s)
                return columnsProblem(db, fields);
            return u"%1“%2”的定义与本系统的不同。"_s.arg(kindName(it->type), it.key());
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (expected.contains(it.key()))
            continue;
        const auto allowed = optional.constFind(it.key());
        if (allowed == optional.cend())
            return u"多出了%1“%2”。"_s.arg(kindName(it->type), it.key());
        if (allowed->type != it->type || allowed->table != it->table || allowed->sql != it->sql)
            return u"%1“%2”的定义与本系统的不同。"_s.arg(kindName(it->type), it.key());
    }
    return {};
}

QString fieldsProblem(const FieldList &found, const FieldList &expected)
{
    if (found.size() != expected.size())
        return u"它有%1个字段，本系统的这种文件有%2个字段。"_s.arg(found.size()).arg(expected.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found.at(i).name != expected.at(i).name)
            return u"它的第%1个字段是“%2”，本系统的第%1个字段是“%3”。"_s.arg(i + 1).arg(found.at(i).name,
                                                                                        expected.at(i).name);
        if (found.at(i).type != expected.at(i).type)
            return u"字段“%1”的类型与本系统的不同。"_s.arg(found.at(i).name);
    }
    return {};
}

QString shownValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return u"整数%1"_s.arg(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return u"小数%1"_s.arg(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        QString shown = QString::fromUtf8(text, sqlite3_value_bytes(value));
        if (shown.size() > 20)
            shown = shown.left(20) + u'…';
        return u"文字“%1”"_s.arg(shown);
    }
    case SQLITE_BLOB:
        return u"%1个字节的二进制数据"_s.arg(sqlite3_value_bytes(value));
    default:
        return u"空值"_s;
    }
}

// "YYYY-MM-DD HH:MM:SS" of a real moment from 1900 on, as dates::toStorage
// writes it; an unset date-time is stored as NULL.
bool isStoredDateTime(const char *text, int bytes)
{
    static constexpr char pattern[] = "dddd-dd-dd dd:dd:dd";
    if (bytes != int(sizeof pattern) - 1)
        return false;
    for (int i = 0; i < bytes; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return false;
    }
    const auto number = [text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // By hand rather than through QDate: this runs for every date of every
    // record, and the calendar's conversions were a tenth of a restore.
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    static constexpr int daysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > daysIn[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    return number(11, 2) < 24 && number(14, 2) < 60 && number(17, 2) < 60;
}

QString mismatch(const 字段定义 &field, const QString &expected, sqlite3_value *value)
{
    return u"“%1”应当是%2，文件中却是%3。"_s.arg(field.name, expected, shownValue(value));
}

// Why the stored value is not one the program can read and show as it is
// (values::read, then the form), empty when it is. The rule is the one by
// which the program opens its own files, not the stricter one by which it
// writes (values::toStored): a value another tool put into a register the
// program works with (a 2 for a logical, a date without its time, a text
// too long for its field or with a character GBK lacks) is carried over as
// it is, and the data check names it; what would read as something else (a
// blob, bytes that are not UTF-8, a date that reads as none, a number
// beyond the field's range) is refused.
QString valueProblem(const 字段定义 &field, sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    switch (field.type) {
    case FieldType::Text: {
        if (type == SQLITE_NULL) // read as empty, like an empty text
            return {};
        if (type != SQLITE_TEXT)
            return mismatch(field, u"文字"_s, value);
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        const int length = gbk::byteLengthOfUtf8(text, bytes);
        if (length >= 0 || QByteArrayView(text, bytes).isValidUtf8())
            return {};
        return u"“%1”的内容不是有效的文字。"_s.arg(field.name);
    }
    case FieldType::DateTime: {
        if (type == SQLITE_NULL)
            return {};
        if (type == SQLITE_TEXT) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            const int bytes = sqlite3_value_bytes(value);
            if (isStoredDateTime(text, bytes))
                return {};
            // Rare: another form the program reads as a date (or as unset, when blank).
            const QString shown = QString::fromUtf8(text, bytes);
            if (shown.trimmed().isEmpty() || !dates::isUnset(dates::fromStorage(shown)))
                return {};
        }
        return mismatch(field, u"日期时间"_s, value);
    }
    case FieldType::Logical:
        // Read as set unless 0, as the form shows it.
        if (type == SQLITE_INTEGER)
            return {};
        return mismatch(field, u"逻辑值（整数）"_s, value);
    case FieldType::Integer:
        if (type == SQLITE_INTEGER && sqlite3_value_int64(value) >= std::numeric_limits<qint32>::min() &&
            sqlite3_value_int64(value) <= std::numeric_limits<qint32>::max())
            return {};
        return mismatch(field, u"-2147483648到2147483647之间的整数"_s, value);
    }
    return mismatch(field, u"本系统认识的值"_s, value);
}

// Stricter, for records appended to this register (a merge): only the values
// the engine itself writes to the field (values::toStored).
QString writtenValueProblem(const 字段定义 &field, sqlite3_value *value)
{
    if (QString why = valueProblem(field, value); !why.isEmpty())
        return why;
    const int type = sqlite3_value_type(value);
    switch (field.type) {
    case FieldType::Text: {
        if (type == SQLITE_NULL)
            return {};
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        const int length = gbk::byteLengthOfUtf8(text, bytes);
        if (length >= 0 && length <= field.width)
            return {};
        return gbk::checkFits(field.name, QString::fromUtf8(text, bytes), field.width);
    }
    case FieldType::DateTime:
        if (type == SQLITE_NULL ||
            isStoredDateTime(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)))
            return {};
        return mismatch(field, u"日期时间"_s, value);
    case FieldType::Logical:
        if (sqlite3_value_int64(value) == 0 || sqlite3_value_int64(value) == 1)
            return {};
        return mismatch(field, u"逻辑值（0或1）"_s, value);
    case FieldType::Integer:
        return {};
    }
    return {};
}

// kx_meta holds nothing but, in a copied file, the path it was copied from.
bool readSourcePath(const SqliteDatabase &db, QString *sourcePath, QString *problem)
{
    SqliteStatement rows(db.handle(), u"SELECT key, value FROM kx_meta"_s);
    if (!rows.isValid())
        return false;
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW) {
        sqlite3_value *key = rows.columnValue(0);
        sqlite3_value *value = rows.columnValue(1);
        const bool known = sqlite3_value_type(key) == SQLITE_TEXT && rows.columnText(0) == u"source_path"_s;
        const bool text = sqlite3_value_type(value) == SQLITE_TEXT && sqlite3_value_bytes(value) <= longestSourcePath;
        if (!known || !(text || sqlite3_value_type(value) == SQLITE_NULL)) {
            *problem = u"文件说明表中有本系统不会写的内容（%1）。"_s.arg(shownValue(key));
            return true;
        }
        *sourcePath = text ? rows.columnText(1) : QString();
    }
    return rc == SQLITE_DONE;
}

// The highest id the file ever gave (AUTOINCREMENT never gives one twice).
bool readSequence(const SqliteDatabase &db, qint64 *sequence, QString *problem)
{
    SqliteStatement rows(db.handle(), u"SELECT name, seq FROM sqlite_sequence"_s);
    if (!rows.isValid())
        return false;
    int rc = SQLITE_OK;
    int seen = 0;
    while ((rc = rows.step()) == SQLITE_ROW) {
        sqlite3_value *seq = rows.columnValue(1);
        if (++seen > 1 || sqlite3_value_type(rows.columnValue(0)) != SQLITE_TEXT ||
            rows.columnText(0) != u"kx_records"_s || sqlite3_value_type(seq) != SQLITE_INTEGER ||
            sqlite3_value_int64(seq) < 0) {
            *problem = u"记录编号的计数表中有本系统不会写的内容。"_s;
            return true;
        }
        *sequence = sqlite3_value_int64(seq);
    }
    return rc == SQLITE_DONE;
}

// SQLite passes a function at most this many arguments, so a long field list
// is checked in slices.
constexpr int checkSlice = 100;

// Looks at each row of the source, in id order, on a connection of its own:
// the first value the engine would not have written stops the check, and
// the check says which. It runs on a thread beside the copy, so everything
// the copying thread reads while both run is atomic.
struct RowCheck
{
    const FieldList *fields = nullptr;
    qint64 row = 0;
    qint64 lastId = 0;
    // The bytes of the values seen so far and a few for each row's header:
    // close to how far into the file the check has come.
    std::atomic<qint64> bytesSeen = 0;
    double fileBytes = 1;
    QString problem;
    std::atomic<bool> failed = false; // problem is set, or the check's read failed
    std::atomic<bool> stop = false;   // the copy failed: the check may give up
    bool asWritten = false;           // only values the engine writes (an append), not all it reads
};

// kx_copy_check(first, id, source id, values of the fields from first on)
void checkCopiedRow(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *check = static_cast<RowCheck *>(sqlite3_user_data(context));
    const qint64 first = sqlite3_value_int64(argv[0]);
    qint64 bytes = 0;
    if (first == 0) {
        ++check->row;
        const int sourceType = sqlite3_value_type(argv[2]);
        if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER || sqlite3_value_int64(argv[1]) <= 0)
            check->problem = u"第%1条记录的编号无效。"_s.arg(check->row);
        else if (sourceType != SQLITE_NULL && sourceType != SQLITE_INTEGER)
            check->problem = u"第%1条记录的来源编号无效。"_s.arg(check->row);
        else
            check->lastId = sqlite3_value_int64(argv[1]);
        bytes += 16;
    }
    for (int i = 3; i < argc && check->problem.isEmpty(); ++i) {
        const 字段定义 &field = check->fields->at(first + i - 3);
        if (const QString why = check->asWritten ? writtenValueProblem(field, argv[i]) : valueProblem(field, argv[i]);
            !why.isEmpty())
            check->problem = u"第%1条记录：%2"_s.arg(check->row).arg(why);
        bytes += sqlite3_value_bytes(argv[i]) + 1;
    }
    check->bytesSeen.fetch_add(bytes, std::memory_order_relaxed);
    if (!check->problem.isEmpty()) {
        check->failed = true;
        sqlite3_result_error(context, "a value the program would not write", -1);
        return;
    }
    sqlite3_result_int(context, 1);
}

// The copy: SQLite moves the values itself, ids kept for a copy of the
// file, new ones (and no source links) for records appended to another file.
QString copySql(const FieldList &fields, bool keepIds)
{
    const QString ids = QString::fromLatin1(idColumn) + u", "_s + QString::fromLatin1(sourceIdColumn);
    const QString fieldColumns = fields.isEmpty() ? QString() : u", "_s + columnList(fields);
    if (keepIds)
        return u"INSERT INTO main.kx_records (%1%2) SELECT %1%2 FROM kx_source.kx_records ORDER BY kx_id"_s.arg(
            ids, fieldColumns);
    return u"INSERT INTO main.kx_records (%1%2) SELECT NULL%2 FROM kx_source.kx_records ORDER BY kx_id"_s.arg(
        QString::fromLatin1(sourceIdColumn), fieldColumns);
}

// The check: every row of the source, in the copy's order, through checkName.
QString checkSql(const FieldList &fields, const char *checkName)
{
    const QString ids = QString::fromLatin1(idColumn) + u", "_s + QString::fromLatin1(sourceIdColumn);
    QStringList checks;
    for (qsizetype first = 0; first == 0 || first < fields.size(); first += checkSlice) {
        QStringList arguments{QString::number(first), ids};
        for (qsizetype i = first; i < std::min<qsizetype>(first + checkSlice, fields.size()); ++i)
            arguments << quoteIdentifier(fields.at(i).name);
        checks << u"%1(%2)"_s.arg(QString::fromLatin1(checkName), arguments.join(u", "_s));
    }
    return u"SELECT 1 FROM kx_records WHERE %1 ORDER BY kx_id"_s.arg(checks.join(u" AND "_s));
}

const QString tooMuchWork = u"读取它所用的工夫远远超出这样大小的记录文件所需，已停止读取。"_s;

// Reading a file from elsewhere costs at most this much, checking and
// copying included, on every connection that touches it.
class WorkBound
{
public:
    explicit WorkBound(const QString &source)
        : m_callsLeft((fixedSteps + stepsPerByte * QFileInfo(source).size()) / stepsPerCall)
    {
    }
    WorkBound(const WorkBound &) = delete;
    WorkBound &operator=(const WorkBound &) = delete;

    // alongside, when given, is asked now and then as the statements run;
    // answering false stops the one running.
    void apply(const SqliteDatabase &db, std::function<bool()> alongside = {})
    {
        m_alongside = std::move(alongside);
        sqlite3_progress_handler(db.handle(), stepsPerCall, &WorkBound::handler, this);
        sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, longestValue);
    }
    bool spent() const { return m_callsLeft < 0; }

private:
    static int handler(void *bound)
    {
        auto *self = static_cast<WorkBound *>(bound);
        if (--self->m_callsLeft < 0)
            return 1;
        return self->m_alongside && !self->m_alongside() ? 1 : 0;
    }

    qint64 m_callsLeft;
    std::function<bool()> m_alongside;
};

struct SourceFacts
{
    QString sourcePath;
    qint64 sequence = 0;
};

// Everything of the source but its records, and nothing read through its
// schema before the schema is known to be the program's own, word for word.
QString checkSource(const QString &source, const FieldList &fields, WorkBound &bound, SourceFacts *facts)
{
    if (const QString problem = headerProblem(source); !problem.isEmpty())
        return problem;
    Schema expected;
    Schema optional;
    QString error;
    if (!expectedSchema(fields, &expected, &optional, &error))
        return error;

    SqliteDatabase in;
    if (const int rc = in.open(source, SQLITE_OPEN_READONLY); rc != SQLITE_OK)
        return openFailureText(failureOf(rc), {});
    bound.apply(in);
    in.exec("PRAGMA cell_size_check = ON");
    const auto readFailure = [&] {
        return bound.spent() ? tooMuchWork : openFailureText(failureOf(in.errorCode()), in.errorMessage());
    };
    Schema found;
    if (!readSchema(in, &found))
        return readFailure();
    if (const QString problem = schemaProblem(in, expected, optional, found, fields); !problem.isEmpty())
        return u"它的结构与本系统的记录文件不同：%1"_s.arg(problem);
    FieldList foundFields;
    QString ignored;
    OpenFailure kind = OpenFailure::None;
    QString detail;
    if (!readHeader(in, &foundFields, &ignored, &kind, &detail))
        return bound.spent() ? tooMuchWork : openFailureText(kind, detail);
    if (const QString problem = fieldsProblem(foundFields, fields); !problem.isEmpty())
        return problem;
    QString problem;
    if (!readSourcePath(in, &facts->sourcePath, &problem))
        return readFailure();
    if (problem.isEmpty() && !readSequence(in, &facts->sequence, &problem))
        return readFailure();
    return problem;
}

// Why a statement reading the source stopped, for the clerk.
QString readProblem(const SqliteDatabase &db, const WorkBound &bound, const std::function<QString()> &otherwise)
{
    if (bound.spent())
        return tooMuchWork;
    switch (db.errorCode()) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_TOOBIG:
        return openFailureText(OpenFailure::Damaged, db.errorMessage());
    default:
        return otherwise();
    }
}

// Checks every row of the source on a read-only connection of its own, so
// that it can run on a thread beside the copy. Empty when every value is one
// the engine writes.
QString checkRows(const QString &source, const FieldList &fields, RowCheck *check)
{
    const auto failed = [check](const QString &why) {
        check->failed = true;
        return why;
    };
    SqliteDatabase in;
    if (const int rc = in.open(source, SQLITE_OPEN_READONLY); rc != SQLITE_OK)
        return failed(openFailureText(failureOf(rc), {}));
    WorkBound bound(source);
    bound.apply(in, [check] { return !check->stop.load(std::memory_order_relaxed); });
    const char *checkName = "kx_copy_check";
    if (sqlite3_create_function_v2(in.handle(), checkName, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, check, checkCopiedRow,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(in.errorMessage());
    SqliteStatement rows(in.handle(), checkSql(fields, checkName));
    if (!rows.isValid())
        return failed(openFailureText(failureOf(rows.prepareResult()), in.errorMessage()));
    int rc = SQLITE_ROW;
    while ((rc = rows.step()) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE)
        return {};
    if (!check->problem.isEmpty())
        return failed(check->problem);
    return failed(readProblem(in, bound, [&] { return openFailureText(OpenFailure::Damaged, in.errorMessage()); }));
}

// The copy of the source's rows into out (whose schema is the program's
// own), attached read-only for this statement alone, in one transaction;
// beforeCommit adds to it. Every value is checked as it is copied: the check
// reads the same rows on a second thread, and its verdict decides before the
// transaction commits, so the copy costs little more than SQLite moving the
// rows. A failed check stops the copy at once; check says how far it came.
QString copyRows(SqliteDatabase &out, const QString &source, const FieldList &fields, bool keepIds, WorkBound &bound,
                 RowCheck *check, const Progress &progress, qint64 *copied,
                 const std::function<QString()> &writeFailure, const std::function<QString()> &beforeCommit = {})
{
    // Its schema is now known to be the program's own, so the source may join
    // this connection, read-only (URI names for that alone).
    SqliteStatement attach(out.handle(), u"ATTACH DATABASE ?1 AS kx_source"_s);
    attach.bindText(1, QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           u"?mode=ro"_s);
    if (!attach.isValid() || attach.step() != SQLITE_DONE)
        return openFailureText(failureOf(out.errorCode()), out.errorMessage());
    attach = SqliteStatement();
    const auto detach = qScopeGuard([&out] { out.exec("DETACH DATABASE kx_source"); });
    // No cell_size_check here, unlike the schema's reading: it doubled the
    // cost of the copy. A damaged page still stops the copy (SQLite checks
    // every page it walks, and defensive mode keeps it safe), every value is
    // checked, and the copy must open in the engine afterwards.

    check->fields = &fields;
    check->fileBytes = std::max<double>(1, double(QFileInfo(source).size()));
    // The window hears how far the check has come, from this thread only.
    int calls = 0;
    const auto respond = [&] {
        if (progress && ++calls % 16 == 0)
            progress(std::min(1.0, double(check->bytesSeen.load(std::memory_order_relaxed)) / check->fileBytes));
    };
    bound.apply(out, [&] {
        respond();
        return !check->failed.load(std::memory_order_relaxed);
    });
    const auto unhook = qScopeGuard([&out] { sqlite3_progress_handler(out.handle(), 0, nullptr, nullptr); });
    SqliteStatement insert(out.handle(), copySql(fields, keepIds));
    if (!insert.isValid())
        return openFailureText(failureOf(insert.prepareResult()), out.errorMessage());
    SqliteTransaction transaction(out);
    if (!transaction.isActive())
        return writeFailure();

    std::promise<QString> verdict;
    std::future<QString> checked = verdict.get_future();
    std::thread checker([&source, &fields, check, promise = std::move(verdict)]() mutable {
        promise.set_value(checkRows(source, fields, check));
    });
    const auto join = qScopeGuard([&] {
        check->stop = true;
        checker.join();
    });
    const int rc = insert.step();
    // Stopped by a value the check refused, or by a failure of its own.
    const bool copyFailed = rc != SQLITE_DONE && !check->failed.load();
    if (copyFailed)
        check->stop = true;
    while (checked.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        respond();
    const QString checkProblem = checked.get();
    if (copyFailed)
        return readProblem(out, bound, writeFailure);
    if (!checkProblem.isEmpty())
        return checkProblem;
    *copied = sqlite3_changes64(out.handle());
    insert = SqliteStatement();
    if (beforeCommit) {
        if (const QString why = beforeCommit(); !why.isEmpty())
            return why;
    }
    if (!transaction.commit())
        return writeFailure();
    return {};
}

// The rows of a source already checked but for its values, each value
// checked as it is read, on a connection bounded as every reading is.
class CheckedFeed final : public RecordFeed
{
public:
    CheckedFeed(const QString &source, FieldList fields) : m_fields(std::move(fields)), m_bound(source) {}

    QString open(const QString &source)
    {
        if (const int rc = m_db.open(source, SQLITE_OPEN_READONLY); rc != SQLITE_OK)
            return openFailureText(failureOf(rc), {});
        m_bound.apply(m_db);
        const QString columns = m_fields.isEmpty() ? QString() : u", "_s + columnList(m_fields);
        m_rows = SqliteStatement(m_db.handle(), u"SELECT kx_id%1 FROM kx_records ORDER BY kx_id"_s.arg(columns));
        if (!m_rows.isValid())
            return openFailureText(failureOf(m_rows.prepareResult()), m_db.errorMessage());
        return {};
    }

    bool next(QVariantList *record) override
    {
        if (!m_problem.isEmpty() || m_done)
            return false;
        const int rc = m_rows.step();
        if (rc != SQLITE_ROW) {
            m_done = true;
            if (rc != SQLITE_DONE)
                m_problem = readProblem(m_db, m_bound,
                                        [&] { return openFailureText(OpenFailure::Damaged, m_db.errorMessage()); });
            return false;
        }
        ++m_row;
        record->clear();
        record->reserve(m_fields.size());
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (const QString why = valueProblem(m_fields.at(i), m_rows.columnValue(int(i) + 1)); !why.isEmpty()) {
                m_problem = u"第%1条记录：%2"_s.arg(m_row).arg(why);
                return false;
            }
            record->append(values::read(m_fields.at(i), m_rows, int(i) + 1));
        }
        return true;
    }

    QString problem() const override { return m_problem; }

private:
    FieldList m_fields;
    WorkBound m_bound;
    SqliteDatabase m_db;
    SqliteStatement m_rows;
    qint64 m_row = 0;
    bool m_done = false;
    QString m_problem;
};

} // namespace

bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(databaseMagic.size()) == databaseMagic;
}

std::unique_ptr<RecordFeed> readFromElsewhere(const QString &source, const FieldList &wanted, QString *error)
{
    const FieldList fields = normalised(wanted);
    WorkBound bound(source);
    SourceFacts facts;
    if (const QString problem = checkSource(source, fields, bound, &facts); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    auto feed = std::make_unique<CheckedFeed>(source, fields);
    if (const QString problem = feed->open(source); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    return feed;
}

QString copyFromElsewhere(const QString &source, const QString &target, const FieldList &wanted, Copy copy,
                          const Progress &progress)
{
    const FieldList fields = normalised(wanted);
    WorkBound bound(source);
    SourceFacts facts;
    if (const QString problem = checkSource(source, fields, bound, &facts); !problem.isEmpty())
        return problem;

    RecordFileWriter writer(target, fields, RecordFileWriter::Links::Kept,
                            copy == Copy::Scratch ? RecordFileWriter::Durability::Scratch
                                                  : RecordFileWriter::Durability::Kept);
    {
        SqliteDatabase &out = writer.database();
        const auto writeFailure = [&](const QString &detail = {}) {
            return u"无法写入文件“%1”：%2"_s.arg(native(target), detail.isEmpty() ? out.errorMessage() : detail);
        };
        QString error;
        switch (writer.beginWithoutTransaction(facts.sourcePath, &error)) {
        case RecordFileWriter::Failure::None:
            break;
        case RecordFileWriter::Failure::Place:
            return error;
        case RecordFileWriter::Failure::Write:
            return writeFailure(error);
        }

        RowCheck check;
        qint64 copied = 0;
        const auto keepSequence = [&]() -> QString {
            if (facts.sequence <= check.lastId)
                return {};
            SqliteStatement update(out.handle(), u"UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'kx_records'"_s);
            update.bindInt64(1, facts.sequence);
            if (update.step() != SQLITE_DONE)
                return writeFailure();
            if (sqlite3_changes(out.handle()) == 0) {
                SqliteStatement add(out.handle(),
                                    u"INSERT INTO sqlite_sequence (name, seq) VALUES ('kx_records', ?1)"_s);
                add.bindInt64(1, facts.sequence);
                if (add.step() != SQLITE_DONE)
                    return writeFailure();
            }
            return {};
        };
        if (const QString why = copyRows(
                out, source, fields, true, bound, &check, progress, &copied, [&] { return writeFailure(); },
                keepSequence);
            !why.isEmpty())
            return why;
    }
    QString moveError;
    if (!writer.finish(&moveError))
        return moveError;
    if (progress)
        progress(1.0);
    return {};
}

QString appendFromElsewhere(const QString &source, const QString &target, const FieldList &wanted,
                            const Progress &progress, qint64 *appended)
{
    return appendFromElsewhere(source, target, wanted, JoinedChange{}, progress, appended);
}

QString appendFromElsewhere(const QString &source, const QString &target, const FieldList &wanted,
                            const JoinedChange &joined, const Progress &progress, qint64 *appended)
{
    const FieldList fields = normalised(wanted);
    WorkBound bound(source);
    SourceFacts facts;
    if (const QString problem = checkSource(source, fields, bound, &facts); !problem.isEmpty())
        return problem;

    SqliteDatabase out;
    const auto writeFailure = [&](const QString &detail = {}) {
        return u"无法写入文件“%1”：%2"_s.arg(native(target), detail.isEmpty() ? out.errorMessage() : detail);
    };
    // Without SQLITE_OPEN_CREATE: the target is a record file that is there.
    if (out.open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI) != SQLITE_OK)
        return writeFailure();
    FieldList targetFields;
    QString ignored;
    OpenFailure kind = OpenFailure::None;
    QString detail;
    if (!readHeader(out, &targetFields, &ignored, &kind, &detail))
        return writeFailure(openFailureText(kind, detail));
    if (const QString problem = fieldsProblem(normalised(targetFields), fields); !problem.isEmpty())
        return writeFailure(problem);
    // As the engine writes it: every transaction on the disk when it ends.
    out.exec("PRAGMA synchronous = FULL");

    if (joined.attach)
        if (const QString why = joined.attach(out); !why.isEmpty())
            return why;
    RowCheck check;
    check.asWritten = true;
    qint64 copied = 0;
    const auto beforeCommit = [&]() -> QString { return joined.write ? joined.write(out, copied) : QString(); };
    if (const QString why = copyRows(
            out, source, fields, false, bound, &check, progress, &copied, [&] { return writeFailure(); }, beforeCommit);
        !why.isEmpty())
        return why;
    if (appended)
        *appended = copied;
    if (progress)
        progress(1.0);
    return {};
}

} // namespace store::kx
