/*
 * Tries out a restore of one backup archive in a throwaway folder and reports the outcome as one
 * line of text and a 0 or 1 result. The archive is unpacked and checked, then its records are
 * counted, and the first step that fails ends the run through the shared refuse helper. Text
 * leaves only through the two callbacks, say on success and complain on refusal.
 */
#include "app/backup_verification.h"

#include "maintenance/core/backup_check.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/core/file_walk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace app {

int verifyBackup(const QString &archive, const maintenance::口令来源 &ask,
                 const std::function<void(const QString &)> &say, const std::function<void(const QString &)> &complain)
{
    const QString shown = QDir::toNativeSeparators(archive);
    // Line breaks in the reason become spaces, so a refusal stays on one line. Both texts go into
    // a single arg call, so a percent sign in the file name is not taken for a place marker.
    const auto refuse = [&](const QString &why) {
        complain(u"备份“%1”不能恢复：%2"_s.arg(shown, QString(why).replace(u'\n', u' ')));
        return 1;
    };
    if (!QFileInfo(archive).isFile())
        return refuse(u"没有这个文件。"_s);
    // mkdtemp's folder: the owner's alone, and gone with this run.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return refuse(u"不能建立临时文件夹：%1"_s.arg(scratch.errorString()));
    const QString restored = scratch.filePath(u"restore"_s);
    if (const QString why = maintenance::解开并检查备份(archive, restored, {}, ask); !why.isEmpty())
        return refuse(why);
    // An empty why is the sign of success, so the counts are not used before it has been tested.
    QString why;
    const QList<maintenance::记录文件记录数> counts = maintenance::数记录(QDir(restored).filePath(u"data"_s), &why);
    if (!why.isEmpty())
        return refuse(why);
    maintenance::文件清单 files;
    maintenance::列出文件(QDir(restored).filePath(u"data"_s), files);
    QStringList parts;
    for (const maintenance::记录文件记录数 &count : counts)
        parts.append(u"%1 %2条"_s.arg(count.文件).arg(count.记录数));
    say(u"备份“%1”可以恢复：%2，共%3个文件。"_s.arg(shown, parts.isEmpty() ? u"没有数据文件"_s : parts.join(u"，"_s))
            .arg(files.文件路径.size()));
    return 0;
}

} // namespace app
