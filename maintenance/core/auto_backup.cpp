/*
 * Makes one dated archive in an existing folder and then prunes the old ones. Both entry points
 * give the same helper a step that builds the archive: the local one packs the data folder where
 * it lies, the server one first copies the registers into a private scratch folder and packs that.
 * A step reports failure as a text, and an empty text means success. Pruning runs only after that
 * step has succeeded, so a failed backup costs no older archive.
 */
#include "maintenance/core/auto_backup.h"

#include "maintenance/core/auto_backup_files.h"
#include "maintenance/core/data_backup.h"
#include "maintenance/core/private_scratch.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/aliases.h"
#include "store/data_files.h"
#include "store/record_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// Backs up with make(archive) into the folder, then removes the oldest
// automatic backups beyond keep.
自动备份结果 备份到文件夹(const QString &folder, int keep, const QDateTime &moment,
                          const std::function<QString(const QString &archive)> &make)
{
    自动备份结果 result;
    if (!QFileInfo(folder).isDir()) {
        result.原因 = u"自动备份的文件夹“%1”不存在（移动硬盘或U盘没有接上？），没有备份。"_s.arg(
            QDir::toNativeSeparators(folder));
        return result;
    }
    // A name already taken moves on to the next number, so no existing archive is overwritten:
    // with 自动备份-20261213-140009.cssj present, sequence 2 gives 自动备份-20261213-140009-2.cssj.
    int sequence = 1;
    while (QFileInfo::exists(QDir(folder).filePath(自动备份文件名(moment, sequence))))
        ++sequence;
    const QString archive = QDir(folder).filePath(自动备份文件名(moment, sequence));
    result.原因 = make(archive);
    if (!result.原因.isEmpty())
        return result;
    result.成功 = true;
    result.备份文件 = archive;
    // 成功 stays true whatever the pruning meets: a reason beside success means only that an old
    // archive could not be removed.
    result.已删除 = 删除多余的自动备份(folder, keep, &result.原因);
    return result;
}

// The four registers of the server, as record files in folder, read in one
// snapshot: never part of one moment beside part of another.
QString 读出服务器登记册(server::PgConnection &connection, const QString &folder)
{
    const QString action = u"从服务器读出登记册"_s;
    QString why;
    if (!connection.run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, action, &why))
        return why;
    // The deleter does nothing because the caller owns the connection; the stores opened from this
    // pointer must therefore not outlive the call.
    std::shared_ptr<server::PgConnection> shared(&connection, [](server::PgConnection *) {});
    for (const server::schema::Table &table : server::schema::tables()) {
        const auto store = server::ServerRegister::open(shared, table.alias, &why);
        // As the data folder's own file would hold them: no links to the server.
        store::RecordFileWriter copy(QDir(folder).filePath(store::别名::文件名(table.alias)), table.fields,
                                     store::RecordFileWriter::Links::None);
        // The filter accepts every row, so the whole register is copied. A store that did not open
        // is caught first and not dereferenced.
        if (!store || !store->copyMatching(
                          copy, [](const store::RecordRow &) { return true; }, &why)) {
            // The rollback gets a string of its own, so that why still holds the first cause.
            QString ignored;
            connection.run("ROLLBACK", {}, action, &ignored);
            return why;
        }
    }
    connection.run("COMMIT", {}, action, &why);
    return why;
}

} // namespace

自动备份结果 执行自动备份(const QString &root, const QString &folder, int keep, const QDateTime &moment)
{
    return 备份到文件夹(folder, keep, moment,
                        [&root](const QString &archive) { return 数据备份(root, store::dataDir(root), archive); });
}

自动备份结果 执行服务器自动备份(const QString &uri, const QString &root, const QString &folder, int keep,
                                const QDateTime &moment)
{
    return 备份到文件夹(folder, keep, moment, [&](const QString &archive) {
        QString why;
        const std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(uri, &why);
        if (!connection)
            return why;
        QString data;
        // The holder must stay in scope until 数据备份 has returned, since the folder being packed
        // goes with it.
        const std::unique_ptr<QTemporaryDir> scratch = 私有临时数据文件夹(root, &data, &why);
        if (!scratch)
            return why;
        if (why = 读出服务器登记册(*connection, data); !why.isEmpty())
            return why;
        return 数据备份(root, data, archive);
    });
}

} // namespace maintenance
