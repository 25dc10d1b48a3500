#pragma once

#include "server/pg_connection.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace server {

// Hears the server announce committed changes on its own connection and
// says so as they arrive: the program wakes when the connection's socket has
// something to read, and never asks the server on a timer.
class ChangeListener : public QObject
{
    Q_OBJECT
public:
    enum class Change { Added, Changed, Deleted };
    Q_ENUM(Change)

    // Null, with error in words naming the server, when it cannot listen.
    static std::unique_ptr<ChangeListener> open(const QString &uri, QString *error);
    ~ChangeListener() override;

    // Changes made through that connection (its server process) are this
    // workstation's own, already known: they are not announced again.
    void ignoreChangesOf(int backendPid) { m_ownSession = backendPid; }

signals:
    // alias: the register (sj, mr, id, yh); id: the record's stable id, or 0
    // when the whole register changed (replaced by a restore, or an
    // announcement that names no record it can be read as).
    void recordChanged(const QString &alias, qint64 id, server::ChangeListener::Change change);
    // The connection broke; nothing more will be heard on it.
    void connectionLost(const QString &message);

private:
    explicit ChangeListener(std::unique_ptr<PgConnection> connection);
    void readAnnouncements();

    std::unique_ptr<PgConnection> m_connection;
    QSocketNotifier *m_notifier = nullptr;
    int m_ownSession = 0;
};

} // namespace server
