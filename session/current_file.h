#pragma once

#include <QString>

namespace store {
class RecordEngine;
}

namespace session {

class Session;

// Makes another record file current for as long as it lives; on every way out
// (early returns and failures included) the main window's record file is
// current again. A guard inside another gives back the file the outer one
// chose. Use as: CurrentFile use(session, 别名::id);
class CurrentFile
{
public:
    CurrentFile(Session &session, const QString &alias);
    ~CurrentFile();
    CurrentFile(const CurrentFile &) = delete;
    CurrentFile &operator=(const CurrentFile &) = delete;

    // False when the alias is not open (the engine then has no current file).
    bool ok() const { return m_ok; }
    store::RecordEngine &engine() const;

private:
    Session &m_session;
    QString m_outer; // empty for the outermost guard
    bool m_ok = false;
};

} // namespace session
