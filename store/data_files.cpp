#include "store/data_files.h"

#include "store/aliases.h"
#include "store/legacy_users_file.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "store/scratch_file.h"
#include "store/sqlite_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace store {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString withDetail(const QString &message, const QString &detail)
{
    return detail.isEmpty() ? message : message + u"\n\n详细信息："_s + detail;
}

// A register or users file that is there but does not open may hold the only
// copy of its records, so every answer here leaves it as it is and tells the
// clerk what to do.
QString openFailureMessage(const QString &path, RecordEngine::OpenFailure failure, const QString &detail)
{
    const QString file = shown(path);
    QString message;
    switch (failure) {
    case RecordEngine::OpenFailure::NotRecordFile:
        message =
            u"数据文件“%1”不是本系统的数据文件，不能打开。系统没有改动它。"
            u"请从备份中恢复此文件；若确定不再需要它，可将它移出数据文件夹，重新启动时将建立新的文件。"_s.arg(file);
        break;
    case RecordEngine::OpenFailure::NewerFormat:
        message = u"数据文件“%1”由更新版本的岫禾出生医学证明管理系统建立，本版本不能打开。系统没有改动它。"
                  u"请使用新版本的程序打开。"_s.arg(file);
        break;
    case RecordEngine::OpenFailure::Damaged:
        message = u"数据文件“%1”已损坏，不能打开。为保护其中的数据，系统没有改动它。"
                  u"请从备份中恢复此文件后重新启动。"_s.arg(file);
        break;
    case RecordEngine::OpenFailure::Locked:
        message = u"数据文件“%1”正被其他程序使用，不能打开。"
                  u"请关闭使用它的程序后重新启动本系统。"_s.arg(file);
        break;
    case RecordEngine::OpenFailure::Unreadable:
        message = u"数据文件“%1”不能读取。请检查该文件的读写权限及磁盘是否完好，然后重新启动本系统。"_s.arg(file);
        break;
    case RecordEngine::OpenFailure::Missing:
    case RecordEngine::OpenFailure::None:
        message = u"数据文件“%1”不能打开。系统没有改动它。请检查该文件后重新启动本系统。"_s.arg(file);
        break;
    }
    return withDetail(message, detail);
}

QString creationFailureMessage(const QString &path, const QString &detail)
{
    return withDetail(
        u"不能建立数据文件“%1”。请检查数据文件夹是否可以写入、磁盘是否已满，然后重新启动本系统。"_s.arg(shown(path)),
        detail);
}

struct StandingFile
{
    QString name;
    FieldList fields;
    QList<QVariantList> firstRunRecords;
    // The template and settings files, which hold nothing a backup would be
    // needed for: what the clerk calls the file and where its contents are
    // set again. Empty for the register and the users file.
    QString 称呼;
    QString 设置位置;
};

bool needsBackup(RecordEngine::OpenFailure failure)
{
    return failure == RecordEngine::OpenFailure::Damaged || failure == RecordEngine::OpenFailure::NotRecordFile;
}

// Undoes a creation that could not be finished: the file is ours and holds
// no data yet, and leaving it would make the next start open a file without
// its first-run records (a users file nobody can log in with).
void discardNewFile(RecordEngine &engine, const QString &path)
{
    const QString alias = QFileInfo(path).completeBaseName();
    if (engine.isOpen(alias) && engine.pathOf(alias) == path)
        engine.close(alias);
    QFile::remove(path);
}

// Empty when made, else the message for the clerk.
QString createWithFirstRunRecords(RecordEngine &engine, const QString &root, const StandingFile &file)
{
    const QString dir = dataDir(root);
    const QString path = dataFile(root, file.name);
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
        return u"不能建立数据文件夹“%1”。请检查该位置是否可以写入、磁盘是否已满，然后重新启动本系统。"_s.arg(
            shown(dir));

    if (!engine.create(path, file.fields))
        return creationFailureMessage(path, engine.lastError());
    if (!engine.open(path)) {
        const QString detail = engine.lastError();
        discardNewFile(engine, path);
        return creationFailureMessage(path, detail);
    }
    RecordHandle created = engine.file(QFileInfo(path).completeBaseName());
    for (const QVariantList &record : file.firstRunRecords) {
        if (!created.add(record)) {
            const QString detail = engine.lastError();
            discardNewFile(engine, path);
            return creationFailureMessage(path, detail);
        }
    }
    // As a file opened from disk: at its first record.
    created.first();
    return {};
}

// The damaged file stays in the folder under a name no later start takes
// for one of its own; empty when it could not be moved.
QString setAside(const QString &path, const QDateTime &now)
{
    const QString stem = path + u".损坏-"_s + now.toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + u'-' + QString::number(n);
    return QDir().rename(path, aside) ? aside : QString();
}

// A template or settings file that does not open: renamed aside and made
// afresh, or, when that cannot be done, left as it was. Empty when made,
// else the message for the clerk; notice says what was done.
QString replaceDamaged(RecordEngine &engine, const QString &root, const StandingFile &file,
                       RecordEngine::OpenFailure failure, const QString &detail, const QDateTime &now, QString *notice)
{
    const QString path = dataFile(root, file.name);
    const QString aside = setAside(path, now);
    if (aside.isEmpty())
        return withDetail(u"%1“%2”不能打开，也不能改名另存后重新建立。系统没有改动它。"
                          u"请检查数据文件夹是否可以写入，然后重新启动本系统。"_s.arg(file.称呼, shown(path)),
                          detail);
    if (const QString problem = createWithFirstRunRecords(engine, root, file); !problem.isEmpty()) {
        QDir().rename(aside, path);
        return problem;
    }
    const QString what = failure == RecordEngine::OpenFailure::NotRecordFile ? u"不是本系统的数据文件"_s : u"已损坏"_s;
    *notice = u"%1“%2”%3，不能打开。系统已把它改名为“%4”，留在同一文件夹中，并建立了新的%1，"
              u"其中是首次使用时的内容。请在 %5 中重新设置。"_s.arg(file.称呼, shown(path), what,
                                                                    QFileInfo(aside).fileName(), file.设置位置);
    return {};
}

// A template or settings file without a record: every use would find nothing
// to read or write. Empty when filled, else the message for the clerk.
QString fillEmpty(RecordEngine &engine, const QString &path, const StandingFile &file, QString *notice)
{
    RecordHandle handle = engine.file(QFileInfo(path).completeBaseName());
    for (const QVariantList &record : file.firstRunRecords) {
        if (!handle.add(record))
            return withDetail(
                u"%1“%2”中没有记录，也不能写入首次使用时的内容。"
                u"请检查该文件是否可以写入、磁盘是否已满，然后重新启动本系统。"_s.arg(file.称呼, shown(path)),
                engine.lastError());
    }
    handle.first();
    *notice =
        u"%1“%2”中没有记录，已写入首次使用时的内容。请在 %3 中重新设置。"_s.arg(file.称呼, shown(path), file.设置位置);
    return {};
}

// SQLite's side files that a program killed in the middle of a write (a
// merge above all) left in the folder. A hot journal is played back by
// opening its file, as any open would; a journal still there afterwards, or
// one without its file, is stale: it would only be packed into the next
// backup, which a restore then refuses. A super-journal matters only to a
// journal that names it, so it goes once no journal is left.
void settleSideFiles(const QString &folder)
{
    const QDir dir(folder);
    const auto plainFile = [](const QFileInfo &info) { return info.isFile() && !info.isSymLink(); };
    const QString journalSuffix = u"-journal"_s;
    const auto journals = [&] {
        return dir.entryInfoList({u"*"_s + journalSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    };
    for (const QFileInfo &journal : journals()) {
        if (!plainFile(journal))
            continue;
        const QFileInfo database(journal.filePath().chopped(journalSuffix.size()));
        if (plainFile(database)) {
            SqliteDatabase db;
            // Reading the schema plays a hot journal back; a file that does not
            // open or read (another program's, or damaged) keeps its journal.
            if (db.open(database.filePath(), SQLITE_OPEN_READWRITE) != SQLITE_OK ||
                db.exec("SELECT count(*) FROM sqlite_schema") != SQLITE_OK)
                continue;
        } else if (database.exists() || database.isSymLink()) {
            continue;
        }
        QFile::remove(journal.filePath());
    }
    if (!journals().isEmpty())
        return;
    static const QRegularExpression superJournal(uR"(-mj[0-9A-Fa-f]{8}$)"_s);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (plainFile(file) && superJournal.match(file.fileName()).hasMatch())
            QFile::remove(file.filePath());
    }
}

} // namespace

QString dataDir(const QString &root)
{
    return QDir(root).filePath(u"data"_s);
}

QString dataFile(const QString &root, const QString &name)
{
    return QDir(dataDir(root)).filePath(name);
}

DataFilesResult openDataFiles(RecordEngine &engine, const QString &root, const QDateTime &now, const QString &初始密码)
{
    const QList<StandingFile> files = {
        {别名::文件名(别名::sj), schema::证明字段(), {schema::示范记录()}, {}, {}},
        {别名::文件名(别名::mr), schema::模板字段(), {schema::首次模板记录()}, u"模板文件"_s, u"设置 → 参数设置"_s},
        {别名::文件名(别名::id),
         schema::设置字段(),
         {schema::首次设置记录()},
         u"打印和报表设置文件"_s,
         u"设置 → 定位设置 和 报表 → 参数设置"_s},
        {别名::文件名(别名::yh), schema::用户字段(), {}, {}, {}},
    };

    DataFilesResult result;
    const auto stop = [&result](const QString &message, bool restorable = false) {
        result.message = message;
        result.restorable = restorable;
        return result;
    };

    ScratchFile::removeLeftovers(dataDir(root));
    settleSideFiles(dataDir(root));
    for (const StandingFile &file : files) {
        const QString path = dataFile(root, file.name);
        if (engine.open(path)) {
            if (file.name == 别名::文件名(别名::yh) && needsWidening(engine.file(别名::yh).fields())) {
                QString problem;
                if (!widenUsersFile(engine, path, &problem))
                    return stop(withDetail(
                        u"不能升级用户文件“%1”以保存加密的密码。系统没有改动它。"
                        u"请检查数据文件夹是否可以写入、磁盘是否已满，然后重新启动本系统。"_s.arg(shown(path)),
                        problem));
            }
            if (file.name == 别名::文件名(别名::yh)) {
                QString problem;
                if (!hashPlainSecrets(engine, 别名::yh, &problem))
                    return stop(
                        withDetail(u"不能把用户文件“%1”中以明文保存的密码改为密文保存。系统没有改动它。"
                                   u"请检查该文件是否可以写入、磁盘是否已满，然后重新启动本系统。"_s.arg(shown(path)),
                                   problem));
            }
            if (!file.称呼.isEmpty() && engine.file(QFileInfo(path).completeBaseName()).recordCount() == 0) {
                QString notice;
                if (const QString problem = fillEmpty(engine, path, file, &notice); !problem.isEmpty())
                    return stop(problem);
                result.notices.append(notice);
            }
            continue;
        }
        const RecordEngine::OpenFailure failure = engine.openFailure();
        if (failure != RecordEngine::OpenFailure::Missing) {
            if (file.称呼.isEmpty() || !needsBackup(failure))
                return stop(openFailureMessage(path, failure, engine.lastError()), needsBackup(failure));
            QString notice;
            if (const QString problem = replaceDamaged(engine, root, file, failure, engine.lastError(), now, &notice);
                !problem.isEmpty())
                return stop(problem);
            result.notices.append(notice);
            continue;
        }

        StandingFile toCreate = file;
        // Hashing costs time on purpose, so it happens only when the users file is really made.
        if (file.name == 别名::文件名(别名::yh)) {
            toCreate.firstRunRecords = schema::首次用户记录(初始密码);
            for (const QVariantList &user : std::as_const(toCreate.firstRunRecords))
                if (!passwords::isHash(user.value(1).toString()) || !passwords::isHash(user.value(3).toString()))
                    return stop(creationFailureMessage(path, u"不能生成初始密码的密文（内存不足）。"_s));
        }
        if (const QString problem = createWithFirstRunRecords(engine, root, toCreate); !problem.isEmpty())
            return stop(problem);
    }

    result.ok = true;
    return result;
}

DataFilesResult openDataFiles(RecordEngine &engine, const QString &root, const QDate &today, const QString &初始密码)
{
    return openDataFiles(engine, root, QDateTime(today, QTime(0, 0)), 初始密码);
}

DataFilesResult checkDataFiles(const QString &root)
{
    for (const QString &name : {别名::文件名(别名::sj), 别名::文件名(别名::yh)}) {
        const QString path = dataFile(root, name);
        RecordEngine engine;
        if (engine.open(path) || engine.openFailure() == RecordEngine::OpenFailure::Missing)
            continue;
        DataFilesResult result;
        result.message = openFailureMessage(path, engine.openFailure(), engine.lastError());
        result.restorable = needsBackup(engine.openFailure());
        return result;
    }
    DataFilesResult result;
    result.ok = true;
    return result;
}

} // namespace store
