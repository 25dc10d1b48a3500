/*
 * Holds open stores in a map keyed by alias and sends each handle call to whichever store sits
 * there at that moment. A handle carries a pointer to the engine and an alias, so a store closed
 * or replaced between two calls is noticed at the next one. With no store under the alias, reads
 * give empty values, cursor moves do nothing, and writes return false with a message. The store
 * reports trouble through a local error string, which fail() keeps as the engine's last error.
 * Operations that take a path compare it with the stores' own paths before they touch a file.
 */
#include "store/record_engine.h"

#include "store/record_feed.h"
#include "store/record_file.h"
#include "store/record_file_format.h"
#include "store/record_file_import.h"
#include "store/record_file_writer.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// currentRow() returns a reference, so a handle without an open file needs a row that outlives the
// call; this static one serves all of them.
const RecordRow &noRow()
{
    static const RecordRow row;
    return row;
}

} // namespace

RecordEngine::RecordEngine() = default;
RecordEngine::~RecordEngine() = default;

// The pointer is borrowed: the map owns the store, and close(), closeAll(), closeFilesAt() or a
// new store under the same alias ends its life. Fetch it again for each operation instead of
// keeping it.
RecordStore *RecordEngine::fileOf(const QString &alias) const
{
    const auto found = m_files.find(alias);
    return found == m_files.end() ? nullptr : found->second.get();
}

// Returns false so that a caller can end with "return f->add(...) || engine().fail(error)". The
// right side runs only when the store refused, so a success leaves an earlier message in place.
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
    // The alias is the file name up to its last dot, without the folder: "a/stock.2024.rec"
    // becomes "stock.2024". Files of the same base name in different folders therefore share one
    // alias, and opening the second closes the first.
    const QString alias = QFileInfo(path).completeBaseName();
    // Closed before the attempt, not after it, so a failed open leaves nothing under the alias.
    close(alias);
    QString error;
    // RecordFile::open() sets the kind of failure only when it refuses; without this reset a
    // success would still show the kind left by an earlier attempt.
    m_openFailure = OpenFailure::None;
    std::unique_ptr<RecordFile> file = RecordFile::open(path, &m_openFailure, &error);
    if (!file)
        return fail(error);
    m_files[alias] = std::move(file);
    return true;
}

// The engine takes ownership. The store must not be null: isOpen() looks only for the map entry,
// while pathOf() dereferences what it holds.
void RecordEngine::attach(const QString &alias, std::unique_ptr<RecordStore> store)
{
    close(alias);
    m_files[alias] = std::move(store);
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
}

void RecordEngine::closeAll()
{
    m_files.clear();
}

// Does not check that the alias is open; the handle finds out at each call. The handle points back
// to this engine and must not outlive it.
RecordHandle RecordEngine::file(const QString &alias)
{
    return RecordHandle(*this, alias);
}

ConstRecordHandle RecordEngine::file(const QString &alias) const
{
    return ConstRecordHandle(*this, alias);
}

// The alias must be open, since the store is used without a test; the handle methods that call
// this check first. For fields A, B, C and the map {B: 5} the result is [invalid, 5, invalid], so
// a write changes B alone. An unknown name stops the loop, and the partly filled list must then
// not be used.
bool RecordEngine::inFieldOrder(const QString &alias, const QVariantMap &valuesByField, QVariantList *values)
{
    const RecordStore *file = fileOf(alias);
    *values = QVariantList(file->fields().size());
    for (auto it = valuesByField.constBegin(); it != valuesByField.constEnd(); ++it) {
        const int position = file->fieldPosition(it.key());
        if (position < 0)
            return fail(u"记录文件“%1”中没有字段“%2”。"_s.arg(alias, it.key()));
        // An invalid value would mean "keep"; a caller naming a field means to set it.
        (*values)[position] = it.value().isValid() ? it.value() : QVariant(QString());
    }
    return true;
}

bool RecordEngine::inspect(const QString &path, FieldList *fields, QString *error, qint64 *records)
{
    return RecordFile::inspect(path, fields, error, records);
}

// Compares files rather than path texts, so a store opened through a relative path or a link is
// found as well.
void RecordEngine::closeFilesAt(const QString &path)
{
    // erase() hands back the following entry, which is why the loop steps forward only when
    // nothing was erased; the erased iterator can no longer be advanced.
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (RecordFile::isSameFile(path, it->second->path()))
            it = m_files.erase(it);
        else
            ++it;
    }
}

// ---------------------------------------------------------------- reading a file

const RecordStore *ConstRecordHandle::file() const
{
    return m_engine->fileOf(m_alias);
}

// The function is empty when the alias is not open, and calling an empty std::function throws, so
// test it first.
std::function<std::unique_ptr<RecordStore>(QString *error)> ConstRecordHandle::reopener() const
{
    const RecordStore *f = file();
    return f ? f->reopener() : std::function<std::unique_ptr<RecordStore>(QString * error)>();
}

bool ConstRecordHandle::isOpen() const
{
    return file() != nullptr;
}

QString ConstRecordHandle::path() const
{
    const RecordStore *f = file();
    return f ? f->path() : QString();
}

FieldList ConstRecordHandle::fields() const
{
    const RecordStore *f = file();
    return f ? f->fields() : FieldList();
}

int ConstRecordHandle::recordCount() const
{
    const RecordStore *f = file();
    return f ? f->recordCount() : 0;
}

// A closed alias counts as counted: its record count of 0 is final and there is nothing left to
// read.
bool ConstRecordHandle::isCounted() const
{
    const RecordStore *f = file();
    return !f || f->isCounted();
}

int ConstRecordHandle::recordNumber() const
{
    const RecordStore *f = file();
    return f ? f->recordNumber() : 0;
}

// True for a closed alias, so a loop that runs until the end stops at once.
bool ConstRecordHandle::pastEnd() const
{
    const RecordStore *f = file();
    return f ? f->pastEnd() : true;
}

QVariant ConstRecordHandle::read(const QString &field) const
{
    return currentRow().value(field);
}

QString ConstRecordHandle::readText(const QString &field) const
{
    return currentRow().text(field);
}

QDateTime ConstRecordHandle::readDateTime(const QString &field) const
{
    return currentRow().dateTime(field);
}

bool ConstRecordHandle::readLogical(const QString &field) const
{
    return currentRow().logical(field);
}

int ConstRecordHandle::readInteger(const QString &field) const
{
    return currentRow().integer(field);
}

// The reference belongs to the store, which may refill the row when another record is read. Copy
// the row to keep it across a move, a write or a close.
const RecordRow &ConstRecordHandle::currentRow() const
{
    const RecordStore *f = file();
    return f ? f->currentRow() : noRow();
}

QVariant ConstRecordHandle::readAt(int recordNumber, const QString &field) const
{
    const RecordStore *f = file();
    return f ? f->readAt(recordNumber, field) : QVariant();
}

qint64 ConstRecordHandle::recordId() const
{
    const RecordStore *f = file();
    return f ? f->recordId() : 0;
}

int ConstRecordHandle::recordNumberOfId(qint64 id) const
{
    const RecordStore *f = file();
    return f ? f->recordNumberOfId(id) : 0;
}

qint64 ConstRecordHandle::sourceRecordId() const
{
    const RecordStore *f = file();
    return f ? f->sourceRecordId() : 0;
}

QString ConstRecordHandle::sourcePath() const
{
    const RecordStore *f = file();
    return f ? f->sourcePath() : QString();
}

// ---------------------------------------------------------------- moving and writing

RecordStore *RecordHandle::file() const
{
    return engine().fileOf(m_alias);
}

// Like the other moves, silent when the alias is not open: no result, and lastError() stays as it
// was.
void RecordHandle::first()
{
    if (RecordStore *f = file())
        f->first();
}

void RecordHandle::last()
{
    if (RecordStore *f = file())
        f->last();
}

void RecordHandle::moveTo(int recordNumber)
{
    if (RecordStore *f = file())
        f->moveTo(recordNumber);
}

void RecordHandle::skip()
{
    if (RecordStore *f = file())
        f->skip();
}

namespace {

QString notOpen(const QString &alias)
{
    return u"记录文件“%1”没有打开。"_s.arg(alias);
}

} // namespace

bool RecordHandle::add(const QVariantList &values, const AuditCompanion *audit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->add(values, &error, audit) || engine().fail(error);
}

bool RecordHandle::write(const QVariantList &values, const AuditCompanion *audit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->write(values, &error, audit) || engine().fail(error);
}

bool RecordHandle::write(const QVariantMap &valuesByField, const AuditCompanion *audit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QVariantList values;
    // inFieldOrder() has already set the last error, so a plain false is enough here.
    if (!engine().inFieldOrder(m_alias, valuesByField, &values))
        return false;
    QString error;
    return f->write(values, &error, audit) || engine().fail(error);
}

// Names are resolved for the whole batch before the store is called, so one unknown field refuses
// every record with nothing written.
bool RecordHandle::writeRecords(const QMap<int, QVariantMap> &valuesByRecordNumber)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QMap<int, QVariantList> records;
    for (auto it = valuesByRecordNumber.constBegin(); it != valuesByRecordNumber.constEnd(); ++it) {
        QVariantList values;
        if (!engine().inFieldOrder(m_alias, it.value(), &values))
            return false;
        records.insert(it.key(), values);
    }
    QString error;
    return f->writeRecords(records, &error) || engine().fail(error);
}

void RecordHandle::noteShown()
{
    if (RecordStore *f = file())
        f->noteShown();
}

void RecordHandle::deleteCurrent()
{
    if (RecordStore *f = file())
        f->deleteCurrent();
}

bool RecordHandle::purge(const AuditCompanion *audit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->purge(&error, audit) || engine().fail(error);
}

// False stands for no match, an empty predicate and a closed alias alike, and none of them sets
// lastError() here.
bool RecordHandle::find(const store::Predicate &predicate)
{
    RecordStore *f = file();
    return f && predicate && f->find(predicate);
}

bool RecordHandle::scan(const QStringList &fields, const store::ScanVisitor &visit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->scan(fields, visit, &error) || engine().fail(error);
}

bool RecordHandle::scan(const QStringList &fields, int first, int count, const store::ScanVisitor &visit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->scan(fields, first, count, visit, &error) || engine().fail(error);
}

bool RecordHandle::scanRecords(const QStringList &fields, std::span<const int> recordNumbers,
                               const store::RecordsVisitor &visit)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    QString error;
    return f->scanRecords(fields, recordNumbers, visit, &error) || engine().fail(error);
}

bool RecordHandle::idsWithText(const QString &field, const QString &text, QList<qint64> *ids)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    if (f->fieldPosition(field) < 0)
        return engine().fail(u"记录文件中没有字段“%1”。"_s.arg(field));
    QString error;
    return f->idsWithText(field, text, ids, &error) || engine().fail(error);
}

bool RecordHandle::copyMatching(const QString &newPath, const store::Predicate &predicate)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    if (!predicate)
        return engine().fail(u"没有给出复制条件。"_s);
    // Must come before closeFilesAt(): if the target were the source itself, that call would
    // destroy the store f points to, and the copy would go on with a dangling pointer.
    if (RecordFile::isSameFile(newPath, f->path()))
        return engine().fail(u"无法把记录复制到“%1”：不能复制到记录所在的文件本身。"_s.arg(newPath));
    engine().closeFilesAt(newPath);
    RecordFileWriter result(newPath, f->fields());
    QString error;
    return f->copyMatching(result, predicate, &error) || engine().fail(error);
}

bool RecordHandle::copyMatching(const QString &newPath, const QString &field, const store::FieldPredicate &predicate)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    if (!predicate)
        return engine().fail(u"没有给出复制条件。"_s);
    if (f->fieldPosition(field) < 0)
        return engine().fail(u"记录文件中没有字段“%1”。"_s.arg(field));
    if (RecordFile::isSameFile(newPath, f->path()))
        return engine().fail(u"无法把记录复制到“%1”：不能复制到记录所在的文件本身。"_s.arg(newPath));
    engine().closeFilesAt(newPath);
    RecordFileWriter result(newPath, f->fields());
    QString error;
    return f->copyMatching(result, field, predicate, &error) || engine().fail(error);
}

bool RecordHandle::appendFrom(const QString &path)
{
    RecordStore *f = file();
    if (!f)
        return engine().fail(notOpen(m_alias));
    // Puts the path in front of the reason, so the steps below supply the reason alone.
    const auto refuse = [&](const QString &reason) {
        return engine().fail(u"无法从“%1”追加记录：%2"_s.arg(QDir::toNativeSeparators(path), reason));
    };
    if (RecordFile::isSameFile(path, f->path()))
        return refuse(u"不能把记录文件追加到它自己。"_s);
    // Borrows only the wording used for a failed open; openFailure() keeps telling about the last
    // open().
    if (!QFileInfo::exists(path))
        return refuse(kx::openFailureText(RecordEngine::OpenFailure::Missing, {}));
    QString error;
    // The feed converts to this store's field order and is read while appendRecords() runs. Both
    // steps report into the same string, so one refusal covers a source that cannot be read and a
    // record that cannot be stored.
    const std::unique_ptr<RecordFeed> records = kx::readFromElsewhere(path, f->fields(), &error);
    if (!records || !f->appendRecords(*records, &error))
        return refuse(error);
    return true;
}

} // namespace store
