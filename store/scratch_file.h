#pragma once

#include <QString>

namespace store {

// A uniquely named empty file next to a target path, for building a record
// file whole before it takes the target's name. Removed with its journal on
// destruction unless it was moved into place.
class ScratchFile
{
public:
    explicit ScratchFile(const QString &targetPath);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // Gives the file the target's name. Without replace an existing target
    // makes this fail; with replace the target is swapped atomically.
    bool moveIntoPlace(bool replace, QString *error);

    // Removes from folder what a crash in the middle of building a record file
    // left behind: scratch files named as this class names them next to a
    // record file (".sj.kx.AbCdEf.tmp") and their journals, nothing else.
    // Only while no other copy of the program can be working in the folder.
    static void removeLeftovers(const QString &folder);

private:
    QString m_target;
    QString m_path;
};

} // namespace store
