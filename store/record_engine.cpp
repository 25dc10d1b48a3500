#include "store/record_engine.h"

#include "store/record_file.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace store {

namespace {

const RecordRow &noRow()
{
    static const RecordRow row;
    return row;
}

} // namespace

RecordEngine::RecordEngine() = default;
RecordEngine::~RecordEngine() = default;

RecordFile *RecordEngine::currentFile() const
{
    return fileOf(m_current);
}

RecordFile *RecordEngine::fileOf(const QString &alias) const
{
    const auto found = m_files.find(alias);
    return found == m_files.end() ? nullptr : found->second.get();
}

bool RecordEngine::fail(const QString &message)
{
    m_lastError = message;
    return false;
}

bool RecordEngine::create(const QString &path, const FieldList &fields)
{
    QString error;
    if (!RecordFile::create(path, fields, &error))
        return fail(error);
    return true;
}

bool RecordEngine::open(const QString &path)
{
    const QString alias = QFileInfo(path).completeBaseName();
    close(alias);
    QString error;
    m_openFailure = OpenFailure::None;
    std::unique_ptr<RecordFile> file = RecordFile::open(path, &m_openFailure, &error);
    if (!file)
        return fail(error);
    m_files[alias] = std::move(file);
    m_current = alias;
    return true;
}

bool RecordEngine::select(const QString &alias)
{
    if (!isOpen(alias))
        return fail(u"记录文件“%1”没有打开。"_s.arg(alias));
    m_current = alias;
    return true;
}

bool RecordEngine::isOpen(const QString &alias) const
{
    return m_files.count(alias) != 0;
}

QString RecordEngine::pathOf(const QString &alias) const
{
    const auto found = m_files.find(alias);
    return found == m_files.end() ? QString() : found->second->path();
}

void RecordEngine::close(const QString &alias)
{
    m_files.erase(alias);
    if (m_current == alias)
        m_current.clear();
}

void RecordEngine::closeAll()
{
    m_files.clear();
    m_current.clear();
}

FieldList RecordEngine::fields() const
{
    const RecordFile *file = currentFile();
    return file ? file->fields() : FieldList();
}

int RecordEngine::recordCount() const
{
    const RecordFile *file = currentFile();
    return file ? file->recordCount() : 0;
}

int RecordEngine::recordNumber() const
{
    const RecordFile *file = currentFile();
    return file ? file->recordNumber() : 0;
}

void RecordEngine::first()
{
    if (RecordFile *file = currentFile())
        file->first();
}

void RecordEngine::last()
{
    if (RecordFile *file = currentFile())
        file->last();
}

void RecordEngine::moveTo(int recordNumber)
{
    if (RecordFile *file = currentFile())
        file->moveTo(recordNumber);
}

void RecordEngine::skip()
{
    if (RecordFile *file = currentFile())
        file->skip();
}

bool RecordEngine::pastEnd() const
{
    const RecordFile *file = currentFile();
    return file ? file->pastEnd() : true;
}

QVariant RecordEngine::read(const QString &field) const
{
    return currentRow().value(field);
}

QString RecordEngine::readText(const QString &field) const
{
    return currentRow().text(field);
}

QDateTime RecordEngine::readDateTime(const QString &field) const
{
    return currentRow().dateTime(field);
}

bool RecordEngine::readLogical(const QString &field) const
{
    return currentRow().logical(field);
}

int RecordEngine::readInteger(const QString &field) const
{
    return currentRow().integer(field);
}

const RecordRow &RecordEngine::currentRow() const
{
    const RecordFile *file = currentFile();
    return file ? file->currentRow() : noRow();
}

QVariant RecordEngine::readAt(int recordNumber, const QString &field) const
{
    return readAt(m_current, recordNumber, field);
}

int RecordEngine::recordCountOf(const QString &alias) const
{
    const RecordFile *file = fileOf(alias);
    return file ? file->recordCount() : 0;
}

QVariant RecordEngine::readAt(const QString &alias, int recordNumber, const QString &field) const
{
    const RecordFile *file = fileOf(alias);
    return file ? file->readAt(recordNumber, field) : QVariant();
}

bool RecordEngine::add(const QVariantList &values)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QString error;
    return file->add(values, &error) || fail(error);
}

bool RecordEngine::write(const QVariantList &values)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QString error;
    return file->write(values, &error) || fail(error);
}

bool RecordEngine::inFieldOrder(const QVariantMap &valuesByField, QVariantList *values)
{
    const RecordFile *file = currentFile();
    *values = QVariantList(file->fields().size());
    for (auto it = valuesByField.constBegin(); it != valuesByField.constEnd(); ++it) {
        const int position = file->fieldPosition(it.key());
        if (position < 0)
            return fail(u"记录文件“%1”中没有字段“%2”。"_s.arg(m_current, it.key()));
        // An invalid value would mean "keep"; a caller naming a field means to set it.
        (*values)[position] = it.value().isValid() ? it.value() : QVariant(QString());
    }
    return true;
}

bool RecordEngine::write(const QVariantMap &valuesByField)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QVariantList values;
    if (!inFieldOrder(valuesByField, &values))
        return false;
    QString error;
    return file->write(values, &error) || fail(error);
}

bool RecordEngine::writeRecords(const QMap<int, QVariantMap> &valuesByRecordNumber)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QMap<int, QVariantList> records;
    for (auto it = valuesByRecordNumber.constBegin(); it != valuesByRecordNumber.constEnd(); ++it) {
        QVariantList values;
        if (!inFieldOrder(it.value(), &values))
            return false;
        records.insert(it.key(), values);
    }
    QString error;
    return file->writeRecords(records, &error) || fail(error);
}

void RecordEngine::deleteCurrent()
{
    if (RecordFile *file = currentFile())
        file->deleteCurrent();
}

bool RecordEngine::purge()
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QString error;
    return file->purge(&error) || fail(error);
}

bool RecordEngine::find(const Predicate &predicate)
{
    RecordFile *file = currentFile();
    return file && predicate && file->find(predicate);
}

bool RecordEngine::inspect(const QString &path, FieldList *fields, QString *error)
{
    return RecordFile::inspect(path, fields, error);
}

bool RecordEngine::scan(const QStringList &fields, const ScanVisitor &visit)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QString error;
    return file->scan(fields, visit, &error) || fail(error);
}

bool RecordEngine::copyMatching(const QString &newPath, const Predicate &predicate)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    if (!predicate)
        return fail(u"没有给出复制条件。"_s);
    if (RecordFile::isSameFile(newPath, file->path()))
        return fail(u"无法把记录复制到“%1”：不能复制到记录所在的文件本身。"_s.arg(newPath));
    closeFilesAt(newPath);
    QString error;
    return file->copyMatching(newPath, predicate, &error) || fail(error);
}

bool RecordEngine::copyMatching(const QString &newPath, const QString &field, const FieldPredicate &predicate)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    if (!predicate)
        return fail(u"没有给出复制条件。"_s);
    if (file->fieldPosition(field) < 0)
        return fail(u"记录文件中没有字段“%1”。"_s.arg(field));
    if (RecordFile::isSameFile(newPath, file->path()))
        return fail(u"无法把记录复制到“%1”：不能复制到记录所在的文件本身。"_s.arg(newPath));
    closeFilesAt(newPath);
    QString error;
    return file->copyMatching(newPath, field, predicate, &error) || fail(error);
}

void RecordEngine::closeFilesAt(const QString &path)
{
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (RecordFile::isSameFile(path, it->second->path())) {
            if (m_current == it->first)
                m_current.clear();
            it = m_files.erase(it);
        } else {
            ++it;
        }
    }
}

bool RecordEngine::appendFrom(const QString &path)
{
    RecordFile *file = currentFile();
    if (!file)
        return fail(u"没有打开的记录文件。"_s);
    QString error;
    return file->appendFrom(path, &error) || fail(error);
}

qint64 RecordEngine::recordId() const
{
    const RecordFile *file = currentFile();
    return file ? file->recordId() : 0;
}

int RecordEngine::recordNumberOfId(qint64 id) const
{
    const RecordFile *file = currentFile();
    return file ? file->recordNumberOfId(id) : 0;
}

qint64 RecordEngine::sourceRecordId() const
{
    const RecordFile *file = currentFile();
    return file ? file->sourceRecordId() : 0;
}

QString RecordEngine::sourcePath() const
{
    const RecordFile *file = currentFile();
    return file ? file->sourcePath() : QString();
}

} // namespace store
