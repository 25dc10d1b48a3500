/*
 * Builds and parses the on-disk layout of a record file, an SQLite database holding the field
 * list, the source path and the records. The small helpers turn a field list into SQL text, always
 * quoting names, while initialise writes a new database and readHeader reads the same tables back.
 * Both directions depend on the application id and format version kept in the database header.
 * checkFields decides which field lists are acceptable, and readHeader applies it to whatever it
 * finds. SQLite result codes are reduced to an OpenFailure, which openFailureText turns into a
 * message for the user.
 */
#include "store/record_file_format.h"

#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QSet>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace store::kx {

namespace {

using OpenFailure = RecordEngine::OpenFailure;

// Takes the raw code because it may come from a file; a code that matches no enumerator falls out
// of the switch and is refused.
bool isKnownType(int code)
{
    switch (FieldType(code)) {
    case FieldType::Integer:
    case FieldType::Logical:
    case FieldType::DateTime:
    case FieldType::Text:
        return true;
    }
    return false;
}

// Date-times share TEXT with plain text, so the column alone does not tell them apart; the type
// kept in kx_fields does.
QString columnType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Logical ? u"INTEGER"_s : u"TEXT"_s;
}

bool hasControlCharacter(const QString &name)
{
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control || c.isNull())
            return true;
    }
    return false;
}

// SQLite matches column names without regard to ASCII case.
QString columnKey(const QString &name)
{
    // Only ASCII letters are lowered: "Name" and "NAME" share the key "name", while "É" and "é"
    // stay distinct, as they do for SQLite.
    QString key = name;
    for (QChar &c : key) {
        if (c.unicode() < 0x80)
            c = c.toLower();
    }
    return key;
}

// Returns false so that callers can report and leave in one statement; error may be null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString columnList(const FieldList &fields)
{
    QStringList columns;
    columns.reserve(fields.size());
    for (const 字段定义 &field : fields)
        columns << quoteIdentifier(field.name);
    return columns.join(u", "_s);
}

// Parameter 1 is the source id and the field at index i is parameter i + 2, so two fields give ?1,
// ?2, ?3. The id column is left out for SQLite to assign.
QString insertSql(const FieldList &fields)
{
    QStringList parameters{u"?1"_s};
    for (qsizetype i = 0; i < fields.size(); ++i)
        parameters << u"?%1"_s.arg(i + 2);
    const QString columns = fields.isEmpty() ? QString() : u", "_s + columnList(fields);
    // The three-argument arg() replaces all places in one pass, so a field name containing "%3" is
    // left as it is.
    return u"INSERT INTO kx_records (%1%2) VALUES (%3)"_s.arg(QString::fromLatin1(sourceIdColumn), columns,
                                                              parameters.join(u", "_s));
}

// Returns an empty string when the list is acceptable, otherwise the message for the first
// problem.
QString checkFields(const FieldList &fields)
{
    // Starting with the two built-in columns makes a field of the same name fail as a duplicate.
    QSet<QString> seen{columnKey(QString::fromLatin1(idColumn)), columnKey(QString::fromLatin1(sourceIdColumn))};
    for (const 字段定义 &field : fields) {
        if (field.name.trimmed().isEmpty())
            return u"字段名不能为空。"_s;
        if (hasControlCharacter(field.name))
            return u"字段名“%1”含有控制字符。"_s.arg(field.name);
        if (!isKnownType(int(field.type)))
            return u"字段“%1”的类型代码%2无效。"_s.arg(field.name).arg(int(field.type));
        const QString key = columnKey(field.name);
        if (seen.contains(key))
            return u"字段名“%1”重复或为保留名。"_s.arg(field.name);
        seen.insert(key);
    }
    return {};
}

FieldList normalised(const FieldList &fields)
{
    FieldList result = fields;
    for (字段定义 &field : result) {
        // A text width of 0 or -5 becomes 20, while 12 stays; other types keep any width.
        if (field.type == FieldType::Text && field.width <= 0)
            field.width = 20;
    }
    return result;
}

QStringList indexedFields()
{
    return {u"出生证编号"_s};
}

// SQLite uses an index on an expression only for queries containing that same expression, so
// look-ups have to build their comparison from this function too. Trimming lets ' A1 ' match 'A1'.
QString indexedValue(const QString &field)
{
    return u"trim(%1)"_s.arg(quoteIdentifier(field));
}

QString indexSql(const QString &field)
{
    return u"CREATE INDEX IF NOT EXISTS %1 ON kx_records (%2)"_s.arg(quoteIdentifier(u"kx_by_"_s + field),
                                                                     indexedValue(field));
}

bool initialise(SqliteDatabase &db, const FieldList &fields, const QString &sourcePath, QString *error)
{
    // Has to come before the transaction, since SQLite refuses to change this setting inside one.
    db.exec("PRAGMA synchronous = FULL");
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return fail(error, db.errorMessage());

    // AUTOINCREMENT never hands out the id of a deleted record again, so new ids keep rising and
    // id order remains the order of insertion.
    QStringList columns{u"%1 INTEGER PRIMARY KEY AUTOINCREMENT"_s.arg(QString::fromLatin1(idColumn)),
                        u"%1 INTEGER"_s.arg(QString::fromLatin1(sourceIdColumn))};
    for (const 字段定义 &field : fields)
        columns << quoteIdentifier(field.name) + u' ' + columnType(field.type);
    const QString createRecords = u"CREATE TABLE kx_records (%1)"_s.arg(columns.join(u", "_s));

    const char *fixed[] = {
        "CREATE TABLE kx_fields (position INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, "
        "width INTEGER NOT NULL)",
        "CREATE TABLE kx_meta (key TEXT PRIMARY KEY, value TEXT)",
    };
    for (const char *sql : fixed) {
        if (db.exec(sql) != SQLITE_OK)
            return fail(error, db.errorMessage());
    }
    if (db.exec(createRecords.toUtf8().constData()) != SQLITE_OK)
        return fail(error, db.errorMessage());

    SqliteStatement insertField(db.handle(),
                                u"INSERT INTO kx_fields (position, name, type, width) VALUES (?1, ?2, ?3, ?4)"_s);
    if (!insertField.isValid())
        return fail(error, db.errorMessage());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        insertField.bindInt64(1, i + 1);
        insertField.bindText(2, fields.at(i).name);
        insertField.bindInt64(3, int(fields.at(i).type));
        insertField.bindInt64(4, fields.at(i).width);
        const int rc = insertField.step();
        // A statement must be reset before it can take new bindings; the step's result is saved
        // first.
        insertField.reset();
        if (rc != SQLITE_DONE)
            return fail(error, db.errorMessage());
    }
    // Without a source path no row is written, which readHeader reads back as an empty path.
    if (!sourcePath.isEmpty()) {
        SqliteStatement insertMeta(db.handle(), u"INSERT INTO kx_meta (key, value) VALUES ('source_path', ?1)"_s);
        insertMeta.bindText(1, sourcePath);
        if (insertMeta.step() != SQLITE_DONE)
            return fail(error, db.errorMessage());
    }
    const QByteArray header = QByteArrayLiteral("PRAGMA application_id = ") + QByteArray::number(applicationId) +
                              QByteArrayLiteral("; PRAGMA user_version = ") + QByteArray::number(formatVersion);
    if (db.exec(header.constData()) != SQLITE_OK)
        return fail(error, db.errorMessage());
    if (!transaction.commit())
        return fail(error, db.errorMessage());
    return true;
}

OpenFailure failureOf(int sqliteCode)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY.
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenFailure::Locked;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return OpenFailure::Unreadable;
    // SQLITE_NOTADB and SQLITE_CORRUPT end here, with every other code not named above.
    default:
        return OpenFailure::Damaged;
    }
}

QByteArray journalMode(SqliteDatabase &db)
{
    SqliteStatement mode(db.handle(), u"PRAGMA journal_mode"_s);
    return mode.step() == SQLITE_ROW ? mode.columnUtf8(0).toByteArray().toLower() : QByteArray();
}

QString openFailureText(OpenFailure failure, const QString &detail)
{
    switch (failure) {
    case OpenFailure::Missing:
        return u"文件不存在。"_s;
    case OpenFailure::NotRecordFile:
        return u"这不是本系统的记录文件。"_s;
    case OpenFailure::NewerFormat:
        return u"文件由较新版本的程序建立，本程序无法读取。"_s;
    case OpenFailure::Locked:
        return u"文件正被其他程序使用，请稍后再试。"_s;
    case OpenFailure::Unreadable:
        return u"没有读写这个文件的权限。"_s;
    case OpenFailure::Damaged:
    case OpenFailure::None:
        break;
    }
    return detail.isEmpty() ? u"文件已损坏。"_s : u"文件已损坏（%1）。"_s.arg(detail);
}

// Fills fields and sourcePath only on full success. failure and detail must not be null, and
// detail stays untouched when the application id or version is refused.
bool readHeader(SqliteDatabase &db, FieldList *fields, QString *sourcePath, OpenFailure *failure, QString *detail)
{
    const auto sqliteFailure = [&](int rc) {
        *failure = failureOf(rc);
        *detail = db.errorMessage();
        return false;
    };
    const auto pragma = [&](const QString &sql, qint64 *value) {
        SqliteStatement statement(db.handle(), sql);
        if (!statement.isValid())
            return statement.prepareResult();
        const int rc = statement.step();
        if (rc != SQLITE_ROW)
            return rc;
        *value = statement.columnInt64(0);
        return int(SQLITE_OK);
    };

    qint64 application = 0;
    if (const int rc = pragma(u"PRAGMA application_id"_s, &application); rc != SQLITE_OK)
        return sqliteFailure(rc);
    // Checked before any table is read, so another program's database is reported as foreign
    // rather than damaged.
    if (qint32(application) != applicationId) {
        *failure = OpenFailure::NotRecordFile;
        return false;
    }
    qint64 version = 0;
    if (const int rc = pragma(u"PRAGMA user_version"_s, &version); rc != SQLITE_OK)
        return sqliteFailure(rc);
    if (version > formatVersion) {
        *failure = OpenFailure::NewerFormat;
        return false;
    }
    // Together with the test above, this lets only the exact format version through.
    if (version < formatVersion) {
        *failure = OpenFailure::Damaged;
        return false;
    }

    SqliteStatement readFields(db.handle(), u"SELECT name, type, width FROM kx_fields ORDER BY position"_s);
    if (!readFields.isValid())
        return sqliteFailure(readFields.prepareResult());
    FieldList read;
    int rc = SQLITE_OK;
    while ((rc = readFields.step()) == SQLITE_ROW) {
        const int type = int(readFields.columnInt64(1));
        if (!isKnownType(type)) {
            *failure = OpenFailure::Damaged;
            *detail = u"unknown field type %1"_s.arg(type);
            return false;
        }
        read.append(字段定义{readFields.columnText(0), FieldType(type), int(readFields.columnInt64(2))});
    }
    if (rc != SQLITE_DONE)
        return sqliteFailure(rc);
    // The names go into SQL and are looked up by name later, so a stored list must meet the same
    // rules.
    if (const QString problem = checkFields(read); !problem.isEmpty()) {
        *failure = OpenFailure::Damaged;
        *detail = problem;
        return false;
    }

    SqliteStatement readSource(db.handle(), u"SELECT value FROM kx_meta WHERE key = 'source_path'"_s);
    if (!readSource.isValid())
        return sqliteFailure(readSource.prepareResult());
    rc = readSource.step();
    // SQLITE_DONE just means that no source path was recorded.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return sqliteFailure(rc);
    *sourcePath = rc == SQLITE_ROW ? readSource.columnText(0) : QString();
    *fields = read;
    return true;
}

} // namespace store::kx
