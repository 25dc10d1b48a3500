/*
 * Builds a record file in a scratch file and moves it to its path as the last step. A caller
 * starts with begin, hands over records through add or addStored, and ends with finish; both ways
 * of adding share one prepared insert and one open transaction. A caller that fills the tables
 * over database() starts with beginWithoutTransaction instead and ends with finish too. Problems
 * come back as a failure kind or false, with the reason in error.
 */
#include "store/record_file_writer.h"

#include "store/field_value.h"
#include "store/gbk_text.h"
#include "store/record_file_format.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace store {

RecordFileWriter::RecordFileWriter(QString path, FieldList fields, Links links, Durability durability)
    : m_path(std::move(path)), m_fields(std::move(fields)), m_links(links), m_durability(durability)
{
}

RecordFileWriter::~RecordFileWriter() = default;

RecordFileWriter::Failure RecordFileWriter::open(const QString &sourcePath, QString *error)
{
    // Without kept links m_sourcePath stays empty, so linked() is false and the records get NULL
    // for their source id. An empty sourcePath has the same effect even when links are kept.
    if (m_links == Links::Kept)
        m_sourcePath = sourcePath;
    const QFileInfo target(m_path);
    if (!target.absoluteDir().exists()) {
        *error = u"文件夹“%1”不存在。"_s.arg(QDir::toNativeSeparators(target.absolutePath()));
        return Failure::Place;
    }
    if (target.isDir()) {
        *error = u"这是一个文件夹。"_s;
        return Failure::Place;
    }
    m_scratch = std::make_unique<ScratchFile>(m_path);
    if (!m_scratch->isValid()) {
        *error = u"无法在文件夹“%1”中写入。"_s.arg(QDir::toNativeSeparators(target.absolutePath()));
        return Failure::Place;
    }
    // There is no create flag here, so the scratch file must already exist on disk.
    if (m_db.open(m_scratch->path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI) != SQLITE_OK) {
        *error = m_db.errorMessage();
        return Failure::Write;
    }
    // Nobody sees the scratch file before it is complete and synced, so a
    // journal on disk would only add syncs: a failed copy drops the file.
    // (OFF is refused on a defensive connection; MEMORY costs as little.)
    m_db.exec("PRAGMA journal_mode = MEMORY");
    if (!kx::initialise(m_db, m_fields, m_sourcePath, error))
        return Failure::Write;
    // Has to come before begin starts its transaction: SQLite does not change this setting inside
    // one.
    if (m_durability == Durability::Scratch)
        m_db.exec("PRAGMA synchronous = OFF");
    return Failure::None;
}

RecordFileWriter::Failure RecordFileWriter::beginWithoutTransaction(const QString &sourcePath, QString *error)
{
    // m_insert stays unprepared and m_transaction null, so add and addStored cannot be used after
    // this.
    return open(sourcePath, error);
}

RecordFileWriter::Failure RecordFileWriter::begin(const QString &sourcePath, QString *error)
{
    if (const Failure failure = open(sourcePath, error); failure != Failure::None)
        return failure;
    m_transaction = std::make_unique<SqliteTransaction>(m_db);
    // Prepared only after open has made the tables, since SQLite compiles a statement against the
    // existing schema.
    m_insert = SqliteStatement(m_db.handle(), kx::insertSql(m_fields));
    if (!m_transaction->isActive() || !m_insert.isValid()) {
        *error = m_db.errorMessage();
        return Failure::Write;
    }
    return Failure::None;
}

bool RecordFileWriter::add(qint64 sourceId, const QVariantList &values, QString *error)
{
    if (linked())
        m_insert.bindInt64(1, sourceId);
    else
        m_insert.bindNull(1);
    // Counted before the values are looked at, so the first record is number 1 in the notes of
    // carriedAsIs.
    ++m_added;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const 字段定义 &field = m_fields.at(i);
        QString why;
        const auto stored = values::toStored(field, values.value(i), &why);
        if (stored) {
            // Parameter 1 is the source id, so field 0 goes to parameter 2, field 1 to parameter
            // 3.
            values::bind(m_insert, int(i) + 2, *stored);
        } else if (m_textsAsRead && field.type == FieldType::Text) {
            // The program opens such a text as it is, so the file holds it so:
            // one such value never stops the copy of the others.
            const QString text = values.value(i).toString();
            m_insert.bindText(int(i) + 2, text);
            const QString lacking = gbk::firstUnencodable(text);
            m_carriedAsIs << u"%1第%2条记录的“%3”%4"_s.arg(QFileInfo(m_path).fileName())
                                 .arg(m_added)
                                 .arg(field.name, lacking.isEmpty() ? u"超过了%1个字节"_s.arg(field.width)
                                                                    : u"中有GBK编码没有的字符“%1”"_s.arg(lacking));
        } else {
            if (error)
                *error = why;
            return false;
        }
    }
    const int rc = m_insert.step();
    // SQLite takes no new bindings on a stepped statement until it is reset; rc keeps the outcome
    // for the test below.
    m_insert.reset();
    if (rc != SQLITE_DONE)
        *error = m_db.errorMessage();
    return rc == SQLITE_DONE;
}

bool RecordFileWriter::addStored(qint64 sourceId, const SqliteStatement &row, int firstColumn, QString *error)
{
    if (linked())
        m_insert.bindInt64(1, sourceId);
    else
        m_insert.bindNull(1);
    // The row must hold the fields in m_fields order without gaps: with three fields and
    // firstColumn 1, columns 1 to 3 go to parameters 2 to 4.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_insert.bindValue(int(i) + 2, row.columnValue(firstColumn + int(i)));
    const int rc = m_insert.step();
    m_insert.reset();
    if (rc != SQLITE_DONE)
        *error = m_db.errorMessage();
    return rc == SQLITE_DONE;
}

bool RecordFileWriter::finish(QString *error)
{
    // The statement goes first, because SQLite does not fully close a connection that still has
    // one.
    m_insert = SqliteStatement();
    if (m_transaction && !m_transaction->commit()) {
        *error = m_db.errorMessage();
        return false;
    }
    m_transaction.reset();
    m_db.close();
    return m_scratch->moveIntoPlace(true, error);
}

} // namespace store
