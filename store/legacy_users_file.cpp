/*
 * Prepares a users file for hashed secrets in two steps: its secret fields are widened by
 * rebuilding the file, then plain secrets are replaced by hashes. Widening has to come first,
 * since a hash begins with the ten characters "$argon2id$" and would not fit a field of 8 bytes.
 * The rebuild copies the records through memory into a scratch file beside the original and
 * renames that over it; failures up to and including the rename go through giveUp().
 */
#include "store/legacy_users_file.h"

#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Gives 0 for a field the current schema does not have, so needsWidening() asks for no rebuild on
// its account and std::max keeps the width it has.
int wideWidth(const QString &fieldName)
{
    for (const 字段定义 &field : schema::用户字段())
        if (field.name == fieldName)
            return field.width;
    return 0;
}

bool isHashField(const QString &fieldName)
{
    return fieldName == u"密码"_s || fieldName == u"密码回答问题"_s;
}

QString aliasOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

void discard(RecordEngine &engine, const QString &path)
{
    // Closed first because Windows can refuse to delete a file that is still open.
    if (engine.isOpen(aliasOf(path)))
        engine.close(aliasOf(path));
    QFile::remove(path);
}

bool giveUp(RecordEngine &engine, const QString &scratch, const QString &original, const QString &why, QString *error)
{
    discard(engine, scratch);
    if (error)
        *error = why;
    // After a failed rename the original is already closed, so it has to be opened again.
    engine.open(original);
    return false;
}

} // namespace

bool needsWidening(const FieldList &fields)
{
    for (const 字段定义 &field : fields)
        if (isHashField(field.name) && field.type == FieldType::Text && field.width < wideWidth(field.name))
            return true;
    return false;
}

bool widenUsersFile(RecordEngine &engine, const QString &path, QString *error)
{
    RecordHandle users = engine.file(aliasOf(path));
    // Starting from the file's own field list keeps names, order and types, so each copied row
    // still lines up with its columns.
    FieldList fields = users.fields();
    for (字段定义 &field : fields)
        if (isHashField(field.name) && field.type == FieldType::Text)
            field.width = std::max(field.width, wideWidth(field.name));

    QList<QVariantList> records;
    for (int number = 1; number <= users.recordCount(); ++number) {
        users.moveTo(number);
        records.append(users.currentRow().values());
    }

    // No dot before the extension, so the alias cannot be taken for the users file's own.
    const QString scratch = QFileInfo(path).dir().filePath(aliasOf(path) + u"_widening.kx"_s);
    // Only an interrupted earlier upgrade leaves this behind; the original is still whole.
    if (QFileInfo::exists(scratch) && !QFile::remove(scratch))
        return giveUp(engine, scratch, path, u"不能删除上次未完成的临时文件。"_s, error);
    if (!engine.create(scratch, fields) || !engine.open(scratch))
        return giveUp(engine, scratch, path, engine.lastError(), error);
    RecordHandle widened = engine.file(aliasOf(scratch));
    for (const QVariantList &record : records)
        if (!widened.add(record))
            return giveUp(engine, scratch, path, engine.lastError(), error);
    // Checked while the original is still in place: a short copy must not replace it.
    if (widened.recordCount() != records.size())
        return giveUp(engine, scratch, path, u"复制的记录数不符。"_s, error);
    // Both files are closed before the rename, as Windows can refuse to move or replace an open
    // one.
    engine.close(aliasOf(scratch));
    engine.close(aliasOf(path));

    // rename replaces the target in one step, so a crash leaves either file whole.
    std::error_code failure;
    // QFile::rename would not do here, because it refuses a target that exists.
    std::filesystem::rename(std::filesystem::path(scratch.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), failure);
    if (failure)
        return giveUp(engine, scratch, path, QString::fromLocal8Bit(failure.message()), error);
    if (!engine.open(path)) {
        if (error)
            *error = engine.lastError();
        return false;
    }
    return true;
}

bool hashPlainSecrets(RecordEngine &engine, const QString &alias, QString *error)
{
    RecordHandle users = engine.file(alias);
    QStringList secretFields;
    for (const 字段定义 &field : users.fields())
        if (isHashField(field.name))
            secretFields.append(field.name);

    // Hashing is slow on purpose: all of it happens before the file is locked for writing.
    QMap<int, QVariantMap> changes;
    for (int number = 1; number <= users.recordCount(); ++number) {
        QVariantMap hashed;
        for (const QString &field : std::as_const(secretFields)) {
            const QString stored = users.readAt(number, field).toString();
            // Skipping what is already hashed lets this run again without hashing a hash, which
            // the password would no longer match.
            if (passwords::isHash(stored))
                continue;
            const QString value = passwords::hash(stored);
            // Empty only when the library cannot work: storing it would leave an empty secret.
            if (value.isEmpty()) {
                if (error)
                    *error = u"不能生成密码的密文（内存不足）。"_s;
                return false;
            }
            hashed.insert(field, value);
        }
        if (!hashed.isEmpty())
            changes.insert(number, hashed);
    }
    // Nothing to change counts as success and leaves the file unwritten.
    if (changes.isEmpty() || users.writeRecords(changes))
        return true;
    if (error)
        *error = engine.lastError();
    return false;
}

} // namespace store
