#pragma once

#include <QSet>
#include <QtGlobal>

namespace server {

// What other workstations announced about one register since it last caught
// up: for each record named, the last word heard of it (it is there, or it is
// gone), or that the register was replaced whole and must be read anew. The
// server announces in commit order, so the last word is the record's state.
class HeardChanges
{
public:
    void there(qint64 id);
    void gone(qint64 id);
    void wholeRegister() { m_whole = true; }

    bool isWhole() const { return m_whole; }
    const QSet<qint64> &present() const { return m_present; }
    const QSet<qint64> &absent() const { return m_absent; }
    // Every record named, whatever was heard of it.
    QSet<qint64> ids() const { return m_present + m_absent; }

private:
    QSet<qint64> m_present;
    QSet<qint64> m_absent;
    bool m_whole = false;
};

} // namespace server
