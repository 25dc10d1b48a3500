#include "maintenance/core/staged_archive.h"

#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace maintenance {

暂存备份::暂存备份(const QString &archivePath) : m_archivePath(archivePath)
{
    // QTemporaryFile only picks a name nobody holds; the writers that follow
    // open the path themselves.
    QTemporaryFile name(archivePath + u".写入中-XXXXXX"_s);
    name.setAutoRemove(false);
    if (name.open() && makePrivate(name))
        m_path = name.fileName();
    else if (!name.fileName().isEmpty())
        QFile::remove(name.fileName());
}

暂存备份::~暂存备份()
{
    if (!m_placed && !m_path.isEmpty())
        QFile::remove(m_path);
}

QString 暂存备份::就位()
{
    if (m_path.isEmpty())
        return 创建文件失败(m_archivePath);
    // rename(2) replaces the target in one step; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_archivePath).constData()) != 0)
        return 写出文件失败(m_archivePath);
    m_placed = true;
    return {};
}

} // namespace maintenance
