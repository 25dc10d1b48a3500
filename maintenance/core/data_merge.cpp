#include "maintenance/core/data_merge.h"

#include "maintenance/core/data_unpack.h"
#include "maintenance/core/directory_path.h"
#include "session/aliases.h"
#include "store/record_engine.h"
#include "store/record_file_import.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// QTemporaryDir fills the six places; 清除合并残留 knows the pattern.
const QString scratchTemplate = u".merge-XXXXXX"_s;

} // namespace

合并结果 合并数据(store::RecordEngine &engine, const QString &root, const QString &archivePath, const 保持响应 &respond)
{
    // A folder of its own, never one the clerk may keep things in.
    QTemporaryDir scratch(QDir(QDir(root).absolutePath()).filePath(scratchTemplate));
    // It holds another workstation's whole data, users included: the owner's
    // alone, whatever the umask left of mkdtemp's 0700, and a folder mkdtemp
    // made, never a link.
    if (!scratch.isValid() || !isPlainFolder(scratch.path()) ||
        !QFile::setPermissions(scratch.path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {false, false,
                u"不能在“%1”中建立临时文件夹：%2"_s.arg(QDir::toNativeSeparators(root), scratch.errorString()), 0};
    if (const QString failure = 数据解包(archivePath, scratch.path(), {respond, false}); !failure.isEmpty())
        return {false, true, failure, 0};

    const QString source = scratch.filePath(u"data/sj.kx"_s);
    if (!QFileInfo(source).isFile())
        return {false, false, u"所选的备份文件中没有出生医学证明记录（data\\sj.kx），没有合并任何记录。"_s, 0};
    for (const QString &suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        if (QFileInfo::exists(source + suffix))
            return {false, false,
                    u"备份中的“data\\sj.kx%1”是数据文件写到一半时留下的日志，这个备份不完整，没有合并任何记录。"_s.arg(
                        suffix),
                    0};
    }
    store::RecordHandle sj = engine.file(session::别名::sj);
    if (!sj.isOpen())
        return {false, false, u"出生医学证明记录文件没有打开，不能合并。"_s, 0};
    // The archive's register is read as data into a file the program makes
    // itself; only that file is attached to the register.
    const QString copy = scratch.filePath(u"sj.kx"_s);
    if (const QString why = store::kx::copyFromElsewhere(source, copy, sj.fields(), store::kx::Copy::Scratch, respond);
        !why.isEmpty())
        return {false, false, u"备份中的出生医学证明记录“data\\sj.kx”不能合并：%1"_s.arg(why), 0};
    const int before = sj.recordCount();
    if (!sj.appendFrom(copy))
        return {false, false, sj.lastError(), 0};
    return {true, false, {}, sj.recordCount() - before};
}

void 清除合并残留(const QString &root)
{
    static const QRegularExpression leftover(uR"(^\.merge-[A-Za-z0-9]{6}$)"_s);
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isSymLink() && leftover.match(entry.fileName()).hasMatch())
            QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace maintenance
