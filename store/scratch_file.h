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

private:
    QString m_target;
    QString m_path;
};

} // namespace store
