#pragma once

#include "server/change_listener.h"
#include "server/heard_changes.h"
#include "store/audit_entry.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

namespace store {
class RecordEngine;
}

namespace server {

class PgConnection;

// The database server this run keeps its register on, when one is set up:
// the connection the standing registers (sj, mr, id, yh) share in the
// engine, in place of the record files; the ear for other workstations'
// changes; and the way back after the server was lost.
class ServerLink : public QObject
{
    Q_OBJECT

public:
    // Connects, checks that the server holds a register, and puts the
    // standing registers into the engine. Null, with the clerk's message in
    // error (naming the server, never a password), when it cannot.
    static std::unique_ptr<ServerLink> open(const QString &address, store::RecordEngine &engine, QString *error);
    ~ServerLink() override;

    // "host:port/database", for messages.
    QString address() const { return m_address; }
    // The address itself, for another connection (it never holds a password).
    QString uri() const { return m_uri; }
    bool isConnected() const { return m_connected; }
    // The connection the registers share, for what lives beside them (the ledger).
    std::shared_ptr<PgConnection> connection() const { return m_connection; }
    // Who this workstation's changes are written as.
    void setClerk(const QString &name);
    // An event that changes no record, appended to the server's trail.
    bool appendAudit(store::AuditEntry *entry, QString *error);
    // A backup's files: each standing register into <folder>/<alias>.kx, all
    // four as they stood at one moment, whoever writes meanwhile. *carried
    // (when given) gets the values written as they are although the program
    // would not write them so (see ServerRegister::carriedAsIs).
    bool exportRegisters(const QString &folder, QString *error, QStringList *carried = nullptr);
    // A restore: the checked record files of folder replace the server's
    // registers in one transaction; the registers here then read the new set.
    bool replaceRegisters(const QString &folder, QString *error);
    // After a failed write: a connection found broken is treated as lost.
    void checkConnection();
    // Tries the server again at once (the timer does so every few seconds).
    void retryNow();

signals:
    // Other workstations changed records of that register; the register here
    // already knows (its count and order are up to date). ids: the records.
    void changedElsewhere(const QString &alias, const QSet<qint64> &ids);
    void connectionLost(const QString &message);
    void reconnected();

private:
    ServerLink(QString uri, store::RecordEngine &engine);
    // The four registers on this connection, each on the record it rested on.
    bool attachAll(const std::shared_ptr<PgConnection> &connection, QString *error);
    // Listening starts before the registers read their ids, so nothing
    // committed in between goes unheard (what was read already is heard
    // again, harmlessly); hearWith then takes its announcements in.
    std::unique_ptr<ChangeListener> startListening(QString *error) const;
    void hearWith(std::unique_ptr<ChangeListener> listener);
    void heard(const QString &alias, qint64 id, ChangeListener::Change change);
    void applyHeard();
    void lose(const QString &why);

    QString m_uri;
    QString m_address;
    store::RecordEngine &m_engine;
    std::shared_ptr<PgConnection> m_connection;
    std::unique_ptr<ChangeListener> m_listener;
    QString m_clerk;
    bool m_connected = false;
    QHash<QString, HeardChanges> m_heard;
    QTimer m_gather; // announcements arriving together are applied together
    QTimer m_retry;
};

} // namespace server
