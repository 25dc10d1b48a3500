/*
 * Keeps one table for the whole test program, from data root to server address and guarded by a
 * mutex, so that a helper holding just a file path can find the server.
 */
#include "support/core/server_roots.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace testing_support {

namespace {

QMutex guard;

QHash<QString, QString> &servers()
{
    static QHash<QString, QString> byRoot;
    return byRoot;
}

QString canonical(const QString &folder)
{
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist, so the key is then the
    // cleaned absolute path.
    return resolved.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : resolved;
}

} // namespace

void noteServerFor(const QString &root, const QString &uri)
{
    const QMutexLocker locked(&guard);
    servers().insert(canonical(root), uri);
}

bool registersOnServer()
{
    return !qEnvironmentVariableIsEmpty("XIUHE_TEST_ON_SERVER");
}

QString serverForPath(const QString &pathInData)
{
    const QMutexLocker locked(&guard);
    if (servers().isEmpty())
        return {};
    // <root>/data/sj.kx gives <root>/data, and one step up gives <root>, the key used when noting
    // the server.
    QDir data = QFileInfo(pathInData).absoluteDir();
    if (!data.cdUp())
        return {};
    return servers().value(canonical(data.path()));
}

} // namespace testing_support
