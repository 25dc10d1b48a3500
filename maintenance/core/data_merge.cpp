#include "maintenance/core/data_merge.h"

#include "ledger/core/ledger_file.h"
#include "ledger/core/ledger_merge.h"
#include "ledger/core/ledger_restore.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/directory_path.h"
#include "server/heard_changes.h"
#include "server/server_ledger.h"
#include "server/server_register.h"
#include "store/aliases.h"
#include "store/data_files.h"
#include "store/record_engine.h"
#include "store/record_feed.h"
#include "store/record_file_import.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// QTemporaryDir fills the six places; 清除合并残留 knows the pattern.
const QString scratchTemplate = u".merge-XXXXXX"_s;

// The register on a database server: the archive's register is first read
// as data and written afresh in its scratch folder, as a restore reads one,
// so only a file the program itself wrote reaches the server; its records
// are then added there in one transaction, on the merge's own connection
// (target), and the engine's register learns the ids added (on its thread).
// archivedLedger: the archive's ledger as the program rebuilt it, empty
// when it has none; its rows go into the server's ledger in the records'
// own server transaction.
合并结果 合并到服务器(store::RecordEngine &engine, server::ServerRegister &target, const QString &source,
                      const QString &archivedLedger, const store::FieldList &fields, const 保持响应 &respond,
                      const std::function<void(const std::function<void()> &)> &here)
{
    const 保持响应 checking = respond.部分(0, 0.5);
    if (const QString why = store::kx::copyFromElsewhere(source, source, fields, store::kx::Copy::Scratch,
                                                         [&checking](double done) { checking.进度(done); });
        !why.isEmpty())
        return {false, false, u"备份中的出生医学证明记录“data\\sj.kx”不能合并：%1"_s.arg(why), 0};
    QString error;
    const std::unique_ptr<store::RecordFeed> records = store::kx::readFromElsewhere(source, fields, &error);
    std::vector<qint64> appended;
    const auto ledgerRows = [&](const std::shared_ptr<server::PgConnection> &connection,
                                const std::vector<qint64> &added) {
        appended = added;
        return archivedLedger.isEmpty() ? QString()
                                        : server::ServerLedger(connection).并入备份台账(archivedLedger, source, added);
    };
    if (!records || !target.appendRecords(*records, &error, ledgerRows))
        return {false, false, u"备份中的出生医学证明记录“data\\sj.kx”不能合并：%1"_s.arg(error), 0};
    respond.进度(1);
    // What this workstation added it knows at once, whatever it hears later.
    server::HeardChanges heard;
    for (const qint64 id : appended)
        heard.there(id);
    here([&] {
        if (auto *shown = dynamic_cast<server::ServerRegister *>(engine.storeOf(store::别名::sj)))
            shown->learn(heard, &error);
    });
    return {true, false, {}, int(appended.size())};
}

} // namespace

namespace {

// One record's values as one key: its stored texts, each with its length, so
// no two different records run together into the same key.
QByteArray recordKey(std::span<const store::ScanValue> values)
{
    QByteArray key;
    for (const store::ScanValue &value : values) {
        key += QByteArray::number(value.text.size());
        key += ':';
        key += QByteArrayView(value.text.data(), value.text.size());
    }
    return key;
}

// How many of the archive's records (source, a record file) are, value for
// value, records of the register (sj, the merge's own store of it); -1 when
// either cannot be read. Both registers are read whole: the window is kept
// alive every few hundred records.
int 已有记录数(const store::RecordStore &sj, const QString &source, const store::FieldList &fields, int *total,
               const 保持响应 &respond)
{
    constexpr int recordsBetweenCalls = 256;
    QStringList names;
    for (const store::字段定义 &field : fields)
        names << field.name;
    QSet<QByteArray> here;
    // Room for them all at once: growing would rehash a million keys in one go.
    here.reserve(sj.recordCount());
    int read = 0;
    const auto alive = [&read, &respond] {
        if (++read % recordsBetweenCalls == 0)
            respond();
    };
    QString error;
    if (!sj.scan(
            names,
            [&](std::span<const store::ScanValue> values) {
                here.insert(QCryptographicHash::hash(recordKey(values), QCryptographicHash::Sha1));
                alive();
            },
            &error))
        return -1;
    store::RecordEngine archived;
    if (!archived.open(source))
        return -1;
    int already = 0;
    *total = 0;
    const bool scanned =
        archived.file(QFileInfo(source).completeBaseName()).scan(names, [&](std::span<const store::ScanValue> values) {
            ++*total;
            alive();
            already += here.contains(QCryptographicHash::hash(recordKey(values), QCryptographicHash::Sha1));
        });
    return scanned ? already : -1;
}

} // namespace

合并结果 合并数据(store::RecordEngine &engine, const QString &root, const QString &archivePath, const 保持响应 &respond,
                  const 口令来源 &ask, const 重复确认 &confirmRepeats, 登记册所在 where, const 引擎线程 &onEngine)
{
    const auto here = [&onEngine](const std::function<void()> &step) {
        if (onEngine)
            onEngine(step);
        else
            step();
    };
    // What an earlier merge cut short left beside data goes first.
    清除合并残留(root);
    // A folder of its own, never one the clerk may keep things in.
    QTemporaryDir scratch(QDir(QDir(root).absolutePath()).filePath(scratchTemplate));
    // It holds records of another workstation: the owner's alone, whatever
    // the umask left of mkdtemp's 0700, and a folder mkdtemp made, never a link.
    if (!scratch.isValid() || !isPlainFolder(scratch.path()) ||
        !QFile::setPermissions(scratch.path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {false, false,
                u"不能在“%1”中建立临时文件夹：%2"_s.arg(QDir::toNativeSeparators(root), scratch.errorString()), 0};
    // Only the register and what SQLite would read beside it are decoded;
    // the rest of the archive is checked in its index alone.
    const QString register_ = u"data/sj.kx"_s;
    const QString ledger_ = u"data/"_s + ledger::LedgerFile::fileName();
    const QStringList companions = {u"-journal"_s, u"-wal"_s, u"-shm"_s};
    QStringList wanted{register_, ledger_};
    for (const QString &suffix : companions)
        wanted << register_ + suffix << ledger_ + suffix;
    const 可读备份 readable(root, archivePath, ask, respond.部分(0, 0.1));
    if (!readable.ok())
        return {false, true, readable.failure(), 0};
    if (const QString failure = 数据解包(readable.path(), scratch.path(), {respond.部分(0.1, 0.2), false, wanted});
        !failure.isEmpty())
        return {false, true, failure, 0};

    const QString source = scratch.filePath(register_);
    if (!QFileInfo(source).isFile())
        return {false, false, u"所选的备份文件中没有出生医学证明记录（data\\sj.kx），没有合并任何记录。"_s, 0};
    for (const QString &suffix : companions) {
        if (existsAtAll(source + suffix))
            return {false, false,
                    u"备份中的“data\\sj.kx%1”是数据文件写到一半时留下的日志，这个备份不完整，没有合并任何记录。"_s.arg(
                        suffix),
                    0};
    }
    // What the engine has open is read on its own thread, once.
    bool registerOpen = false;
    store::FieldList fields;
    store::RecordStore::Reopener reopen;
    QString target;
    QString clerk;
    here([&] {
        const store::RecordHandle sj = engine.file(store::别名::sj);
        registerOpen = sj.isOpen();
        if (!registerOpen)
            return;
        fields = sj.fields();
        reopen = sj.reopener();
        target = engine.pathOf(store::别名::sj);
        if (const auto *shown = dynamic_cast<const server::ServerRegister *>(engine.storeOf(store::别名::sj)))
            clerk = shown->clerk();
    });
    if (!registerOpen || !reopen)
        return {false, false, u"出生医学证明记录文件没有打开，不能合并。"_s, 0};
    // The archive's ledger comes along: rebuilt from it as data first, then
    // checked against the one here before anything is written.
    const QString archivedLedger = scratch.filePath(ledger_);
    const bool hasLedger = QFileInfo(archivedLedger).isFile();
    if (hasLedger) {
        for (const QString &suffix : companions)
            if (existsAtAll(archivedLedger + suffix))
                return {false, false, u"备份中的空白证件台账是写到一半时留下的，这个备份不完整，没有合并任何记录。"_s,
                        0};
        if (const QString why = ledger::重建台账(archivedLedger); !why.isEmpty())
            return {false, false, u"备份中的空白证件台账不能合并：%1"_s.arg(why), 0};
    }
    const QString hereLedger = store::dataFile(root, ledger::LedgerFile::fileName());
    ledger::台账合并 ledgerMerge(archivedLedger, hereLedger);
    const auto refuse = [&](const QString &why) {
        // A ledger made for the merge goes again with it.
        if (ledgerMerge.新建())
            QFile::remove(hereLedger);
        return 合并结果{false, false, why, 0};
    };
    // A register on a server has the server's ledger, which the archive's
    // joins in the server's transaction of the records (合并到服务器).
    if (hasLedger && where != 登记册所在::服务器) {
        if (const QString why = ledgerMerge.检查(); !why.isEmpty())
            return refuse(why);
    }
    // The merge's own store of the register: it is read here, and a server
    // appends on its connection, whatever thread this is.
    std::unique_ptr<store::RecordStore> mine;
    if (confirmRepeats || where == 登记册所在::服务器) {
        QString reopenError;
        mine = reopen(&reopenError);
        if (!mine)
            return refuse(u"出生医学证明记录文件不能读取：%1"_s.arg(reopenError));
    }
    // Merging the register's own backup doubles every record: the clerk is
    // told how many are already here before any is appended.
    if (confirmRepeats) {
        int total = 0;
        const int already = 已有记录数(*mine, source, fields, &total, respond);
        bool goOn = true;
        if (already > 0)
            here([&] { goOn = confirmRepeats(already, total); });
        if (!goOn) {
            合并结果 declined = refuse({});
            declined.已放弃 = true;
            return declined;
        }
    }
    // A server appends a file's records itself, in one transaction.
    if (where == 登记册所在::服务器) {
        auto *onServer = dynamic_cast<server::ServerRegister *>(mine.get());
        if (!onServer)
            return {false, false, u"出生医学证明记录文件没有打开，不能合并。"_s, 0};
        onServer->setClerk(clerk);
        return 合并到服务器(engine, *onServer, source, hasLedger ? archivedLedger : QString(), fields,
                            respond.部分(0.2, 1), here);
    }
    mine.reset();
    // The archive's register is read once, as data, straight into the
    // register: every value checked as the engine checks a write, all records
    // in one transaction. The engine lets go of the file meanwhile and opens
    // it again afterwards, so it knows the new records.
    here([&] { engine.close(store::别名::sj); });
    const 保持响应 appending = respond.部分(0.2, 1);
    qint64 appended = 0;
    // The ledger's rows in the register's own transaction: both or neither.
    const store::kx::JoinedChange ledgerRows{
        [&](store::SqliteDatabase &db) { return ledgerMerge.附加(db); },
        [&](store::SqliteDatabase &db, qint64 added) { return ledgerMerge.并入(db, added); }};
    const QString why = store::kx::appendFromElsewhere(
        source, target, fields, ledgerRows, [&appending](double done) { appending.进度(done); }, &appended);
    if (!why.isEmpty() && ledgerMerge.新建())
        QFile::remove(hereLedger);
    bool reopened = false;
    QString openError;
    here([&] {
        reopened = engine.open(target);
        if (!reopened)
            openError = engine.lastError();
    });
    if (!reopened)
        return {false, false,
                why.isEmpty() ? u"合并后不能重新打开出生医学证明记录文件：%1"_s.arg(openError)
                              : u"备份中的出生医学证明记录“data\\sj.kx”不能合并：%1\n%2"_s.arg(why, openError),
                0};
    if (!why.isEmpty())
        return {false, false, u"备份中的出生医学证明记录“data\\sj.kx”不能合并：%1"_s.arg(why), 0};
    return {true, false, {}, int(appended)};
}

void 清除合并残留(const QString &root)
{
    static const QRegularExpression leftover(uR"(^\.merge-[A-Za-z0-9]{6}$)"_s);
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isSymLink() && leftover.match(entry.fileName()).hasMatch())
            QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace maintenance
