#include "store/record_file_writer.h"

#include "store/field_value.h"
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
    if (m_durability == Durability::Scratch)
        m_db.exec("PRAGMA synchronous = OFF");
    return Failure::None;
}

RecordFileWriter::Failure RecordFileWriter::beginWithoutTransaction(const QString &sourcePath, QString *error)
{
    return open(sourcePath, error);
}

RecordFileWriter::Failure RecordFileWriter::begin(const QString &sourcePath, QString *error)
{
    if (const Failure failure = open(sourcePath, error); failure != Failure::None)
        return failure;
    m_transaction = std::make_unique<SqliteTransaction>(m_db);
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
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const auto stored = values::toStored(m_fields.at(i), values.value(i), error);
        if (!stored)
            return false;
        values::bind(m_insert, int(i) + 2, *stored);
    }
    const int rc = m_insert.step();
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
