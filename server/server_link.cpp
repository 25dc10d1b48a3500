/*
 * Keeps the engine's registers on a database server from the first connection through a loss to
 * the reconnection. Opening and retrying take the same order: shared connection, listener,
 * registers, and last the listener's signals. Announcements from other workstations gather per
 * register until a short timer hands them over. A failed operation leads to a check that turns a
 * broken connection into the lost state; the registers then stay in the engine on the dead
 * connection until a retry replaces them.
 */
#include "server/server_link.h"

#include "server/pg_connection.h"
#include "server/server_address.h"
#include "server/server_audit.h"
#include "server/server_import.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/aliases.h"
#include "store/record_engine.h"
#include "store/record_file_writer.h"
#include "store/record_store.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// Long enough for a burst of another workstation's adds to arrive as one
// refill, short enough that the clerk sees it within the second.
constexpr int gatherMs = 150;
// The retry timer repeats, so after a loss an attempt is made every three seconds until one
// succeeds.
constexpr int retryMs = 3000;

// Returns false so that a caller can set the message and leave in one statement; error may be
// null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Null when nothing is attached under the alias or when the store there is not a server register,
// so callers must test the result.
ServerRegister *serverRegister(const store::RecordEngine &engine, const QString &alias)
{
    return dynamic_cast<ServerRegister *>(engine.storeOf(alias));
}

} // namespace

// The address is computed from m_uri, not from the parameter, which has been moved from by then.
// This relies on m_uri being declared before m_address in the class.
ServerLink::ServerLink(QString uri, store::RecordEngine &engine)
    : m_uri(std::move(uri)), m_address(displayAddress(m_uri)), m_engine(engine)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    connect(&m_gather, &QTimer::timeout, this, &ServerLink::applyHeard);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &ServerLink::retryNow);
}

ServerLink::~ServerLink() = default;

std::unique_ptr<ServerLink> ServerLink::open(const QString &address, store::RecordEngine &engine, QString *error)
{
    if (const QString why = checkAddress(address); !why.isEmpty()) {
        fail(error, why);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. Attaching is the last step
    // that can fail, so a null return leaves the engine's registers as they were.
    std::unique_ptr<ServerLink> link(new ServerLink(address, engine));
    std::shared_ptr<PgConnection> connection = PgConnection::open(address, error);
    if (!connection)
        return nullptr;
    bool initialised = false;
    if (!schema::isInitialised(*connection, &initialised, error))
        return nullptr;
    if (!initialised) {
        fail(error, u"服务器“%1”上还没有登记册。请先用 xiuhe-birthcert --init-server 建立，"
                    u"或用 --import-to-server 导入现有的数据文件夹。"_s.arg(connection->address()));
        return nullptr;
    }
    std::unique_ptr<ChangeListener> listener = link->startListening(error);
    if (!listener || !link->attachAll(connection, error))
        return nullptr;
    link->hearWith(std::move(listener));
    link->m_connected = true;
    return link;
}

bool ServerLink::attachAll(const std::shared_ptr<PgConnection> &connection, QString *error)
{
    std::vector<std::pair<QString, std::unique_ptr<ServerRegister>>> opened;
    for (const schema::Table &table : schema::tables()) {
        std::unique_ptr<ServerRegister> store = ServerRegister::open(connection, table.alias, error);
        if (!store)
            return false;
        store->setClerk(m_clerk);
        // Back on the record the clerk was at, or the one that took its place.
        if (const store::RecordStore *before = m_engine.storeOf(table.alias)) {
            // The id is what identifies the record across connections, as numbers shift with
            // deletions. If record 7 was deleted meanwhile, the cursor goes to number 7 again, or
            // to the last record when fewer remain.
            const qint64 id = before->pastEnd() ? 0 : before->recordId();
            const int number = id == 0 ? 0 : store->recordNumberOfId(id);
            if (number > 0)
                store->moveTo(number);
            else if (id != 0)
                store->moveTo(std::min(before->recordNumber(), store->recordCount()));
        }
        opened.emplace_back(table.alias, std::move(store));
    }
    // All four or none: a register on the old connection beside three on
    // the new would answer from two servers' states.
    for (auto &[alias, store] : opened)
        m_engine.attach(alias, std::move(store));
    m_connection = connection;
    return true;
}

std::unique_ptr<ChangeListener> ServerLink::startListening(QString *error) const
{
    return ChangeListener::open(m_uri, error);
}

void ServerLink::hearWith(std::unique_ptr<ChangeListener> listener)
{
    // Needs m_connection, which attachAll sets, so it must come after it. This connection's own
    // changes are already in the registers here and need no second hearing.
    listener->ignoreChangesOf(m_connection->backendPid());
    connect(listener.get(), &ChangeListener::recordChanged, this, &ServerLink::heard);
    connect(listener.get(), &ChangeListener::connectionLost, this, &ServerLink::lose);
    m_listener = std::move(listener);
}

void ServerLink::setClerk(const QString &name)
{
    // Kept as well as passed on, because attachAll hands it to the registers it creates on a
    // reconnection.
    m_clerk = name;
    for (const schema::Table &table : schema::tables())
        if (ServerRegister *store = serverRegister(m_engine, table.alias))
            store->setClerk(name);
}

bool ServerLink::appendAudit(store::AuditEntry *entry, QString *error)
{
    // The connection stays set after a loss, so this stops only a link that was not attached yet;
    // a later loss is reported by the append itself.
    if (!m_connection)
        return fail(error, u"没有连接服务器“%1”。"_s.arg(m_address));
    const bool written = trail::append(*m_connection, entry, error);
    if (!written)
        checkConnection();
    return written;
}

bool ServerLink::exportRegisters(const QString &folder, QString *error, QStringList *carried)
{
    if (!m_connected)
        return fail(error, u"没有连接服务器“%1”。"_s.arg(m_address));
    const QString action = u"从服务器读出登记册"_s;
    // One snapshot for all four: each register's scan runs inside it.
    if (!m_connection->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, action, error))
        return false;
    // A failed register leaves the loop but not the method: the transaction is on the shared
    // connection and has to be ended before the registers go on using it.
    bool exported = true;
    for (const schema::Table &table : schema::tables()) {
        ServerRegister *registerHere = serverRegister(m_engine, table.alias);
        // As the data folder's own file would hold them: no links to the server.
        store::RecordFileWriter copy(QDir(folder).filePath(store::别名::文件名(table.alias)), table.fields,
                                     store::RecordFileWriter::Links::None);
        // A value psql put there that the program would not write is kept as it is, and named.
        copy.keepTextsAsRead();
        if (!registerHere || !registerHere->copyMatching(
                                 copy, [](const store::RecordRow &) { return true; }, error)) {
            exported = false;
            break;
        }
        if (carried)
            *carried += copy.carriedAsIs();
    }
    // Takes the message of a failing ROLLBACK, so that error keeps the reason the export stopped.
    QString ending;
    if (!m_connection->run(exported ? "COMMIT" : "ROLLBACK", {}, action, exported ? error : &ending))
        exported = false;
    if (!exported)
        checkConnection();
    return exported;
}

bool ServerLink::replaceRegisters(const QString &folder, QString *error)
{
    if (!m_connected)
        return fail(error, u"没有连接服务器“%1”。"_s.arg(m_address));
    if (!replaceFromDataFolder(*m_connection, folder, nullptr, error)) {
        checkConnection();
        return false;
    }
    // The announcements of the restore are this workstation's own and never
    // come back here: each register learns the new set now.
    for (const schema::Table &table : schema::tables()) {
        if (ServerRegister *store = serverRegister(m_engine, table.alias)) {
            if (!store->reload(error))
                return false;
            // The place reload worked out came from the replaced set, so the cursor starts over at
            // the first record.
            store->first();
        }
    }
    return true;
}

void ServerLink::heard(const QString &alias, qint64 id, ChangeListener::Change change)
{
    HeardChanges &changes = m_heard[alias];
    // Id 0 names no record: the register was replaced whole (a restore).
    if (id == 0)
        changes.wholeRegister();
    else if (change == ChangeListener::Change::Deleted)
        changes.gone(id);
    else
        changes.there(id);
    // A running timer is not restarted: under a steady stream of announcements, restarting would
    // put the refill off again and again.
    if (!m_gather.isActive())
        m_gather.start();
}

void ServerLink::applyHeard()
{
    // The map is emptied before the loop, so changes heard while it runs, or a loss that clears
    // m_heard, cannot disturb the one being walked.
    const QHash<QString, HeardChanges> heard = std::exchange(m_heard, {});
    for (auto it = heard.constBegin(); it != heard.constEnd(); ++it) {
        ServerRegister *store = serverRegister(m_engine, it.key());
        if (!store)
            continue;
        QString why;
        // After a loss the rest of the batch is not needed, because reconnecting reads the ids
        // afresh.
        if (!store->learn(it.value(), &why)) {
            checkConnection();
            return;
        }
        emit changedElsewhere(it.key(), it.value().ids());
    }
}

void ServerLink::checkConnection()
{
    if (m_connected && m_connection && m_connection->isBroken())
        lose(m_connection->failure(u"连接服务器"_s));
}

void ServerLink::lose(const QString &why)
{
    // Both the listener's signal and a failed operation lead here; the first one wins, so the
    // clerk gets one message for a loss.
    if (!m_connected)
        return;
    m_connected = false;
    m_gather.stop();
    m_heard.clear();
    // Destroyed later: this may be running inside the listener's own signal.
    if (m_listener)
        m_listener.release()->deleteLater();
    m_retry.start();
    emit connectionLost(
        u"与服务器“%1”的连接中断了。\n%2\n\n已经保存的记录都在服务器上，"
        u"窗口中正在输入的内容仍然保留。程序会自动重新连接，连接恢复后再保存即可。"_s.arg(m_address, why));
}

void ServerLink::retryNow()
{
    if (m_connected)
        return;
    // Not shown: the clerk was told at the loss, and the timer simply tries again. Whatever was
    // opened before a failing step closes on return.
    QString error;
    std::shared_ptr<PgConnection> connection = PgConnection::open(m_uri, &error);
    if (!connection)
        return;
    std::unique_ptr<ChangeListener> listener = startListening(&error);
    if (!listener || !attachAll(connection, &error))
        return;
    hearWith(std::move(listener));
    m_retry.stop();
    m_connected = true;
    emit reconnected();
}

} // namespace server
