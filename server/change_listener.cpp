/*
 * Turns PostgreSQL notifications into recordChanged signals. open connects, issues LISTEN and
 * hands the connection to the new object, whose socket notifier then runs readAnnouncements when
 * the event loop finds bytes waiting. Each pass reads the socket once and empties libpq's queue; a
 * failed read ends the listening with connectionLost.
 */
#include "server/change_listener.h"

#include "server/server_schema.h"

#include <QSocketNotifier>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace server {

ChangeListener::ChangeListener(std::unique_ptr<PgConnection> connection) : m_connection(std::move(connection))
{
    m_notifier = new QSocketNotifier(m_connection->socket(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ChangeListener::readAnnouncements);
}

ChangeListener::~ChangeListener() = default;

std::unique_ptr<ChangeListener> ChangeListener::open(const QString &uri, QString *error)
{
    std::unique_ptr<PgConnection> connection = PgConnection::open(uri, error);
    if (!connection)
        return nullptr;
    if (!connection->run("LISTEN " + QByteArray(schema::changeChannel), {}, u"接收其他工作站的修改"_s, error))
        return nullptr;
    return std::unique_ptr<ChangeListener>(new ChangeListener(std::move(connection)));
}

namespace {

std::optional<ChangeListener::Change> changeOf(const QByteArray &letter)
{
    if (letter == "I")
        return ChangeListener::Change::Added;
    if (letter == "U")
        return ChangeListener::Change::Changed;
    if (letter == "D")
        return ChangeListener::Change::Deleted;
    return std::nullopt;
}

} // namespace

void ChangeListener::readAnnouncements()
{
    pg_conn *conn = m_connection->handle();
    if (PQconsumeInput(conn) == 0 || m_connection->isBroken()) {
        // A broken socket can keep reporting itself readable, so the notifier is stopped first;
        // otherwise connectionLost could be emitted over and over.
        m_notifier->setEnabled(false);
        emit connectionLost(m_connection->failure(u"接收其他工作站的修改"_s));
        return;
    }
    while (PGnotify *notice = PQnotifies(conn)) {
        // "<alias>:<I|U|D>:<id>"
        const QByteArrayList parts = QByteArray(notice->extra).split(':');
        // The sender's pid is read before the notice is freed; the parts are copies and outlive
        // it. With m_ownSession at 0 nothing is skipped.
        const bool own = m_ownSession != 0 && notice->be_pid == m_ownSession;
        PQfreemem(notice);
        if (own)
            continue;
        if (parts.first().isEmpty())
            continue;
        // "sj:U:42" gives id 42 and Changed; "sj" alone, or "sj:U:x", fails the parse and goes out
        // as id 0.
        bool ok = false;
        const qint64 id = parts.size() == 3 ? parts.at(2).toLongLong(&ok) : 0;
        const std::optional<Change> change = parts.size() == 3 ? changeOf(parts.at(1)) : std::nullopt;
        // Something changed in that register, but what cannot be told: all of it, then.
        if (!ok || !change)
            emit recordChanged(QString::fromUtf8(parts.at(0)), 0, Change::Changed);
        else
            emit recordChanged(QString::fromUtf8(parts.at(0)), id, *change);
    }
}

} // namespace server
