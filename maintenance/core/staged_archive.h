#pragma once

#include <QString>

namespace maintenance {

// An archive being written under a name of its own beside the one it is to
// take, so the archive of that name (the clerk's last good backup) stays as
// it was until the new one has passed its check. Removed when it goes unless
// it was put in place; a crash leaves it under its own name, never the
// archive's.
class 暂存备份
{
public:
    explicit 暂存备份(const QString &archivePath);
    ~暂存备份();
    暂存备份(const 暂存备份 &) = delete;
    暂存备份 &operator=(const 暂存备份 &) = delete;

    // Empty when no name could be made in the target folder.
    const QString &path() const { return m_path; }

    // Takes the archive's name in one rename: a reader sees the old archive
    // or the new one, never part of either. "" or the text for the clerk.
    QString 就位();

private:
    QString m_archivePath;
    QString m_path;
    bool m_placed = false;
};

} // namespace maintenance
