/*
 * Builds, recognises, sorts and prunes the names of automatic backups, all by one pattern. The
 * name builder and the pattern must change together, or pruning would no longer find new backups.
 * Age is read from the name and not from file times, so a copied archive keeps its place in the
 * order.
 */
#include "maintenance/core/auto_backup_files.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

const QRegularExpression &pattern()
{
    static const QRegularExpression names(uR"(^自动备份-(\d{8}-\d{6})(?:-(\d+))?\.cssj$)"_s);
    return names;
}

// The moment, then the sequence: "-2" sorts before "." as text.
std::pair<QString, int> order(const QString &name)
{
    // Sequences compare as numbers, so -10 follows -9; a name without one counts as 1 and comes
    // first in its second.
    const QRegularExpressionMatch match = pattern().match(name);
    return {match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1};
}

} // namespace

QString 自动备份文件名(const QDateTime &moment, int sequence)
{
    const QString stamp = moment.toString(u"yyyyMMdd-HHmmss"_s);
    return sequence <= 1 ? u"自动备份-%1.cssj"_s.arg(stamp) : u"自动备份-%1-%2.cssj"_s.arg(stamp).arg(sequence);
}

bool 是自动备份文件名(const QString &name)
{
    return pattern().match(name).hasMatch();
}

QStringList 自动备份文件(const QString &folder)
{
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (是自动备份文件名(name))
            names.append(name);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return order(a) < order(b); });
    return names;
}

QStringList 删除多余的自动备份(const QString &folder, int keep, QString *why)
{
    const QStringList names = 自动备份文件(folder);
    QStringList removed;
    // The list is oldest first: with five names and keep 3, i takes 0 and 1. The backup just made
    // counts towards keep.
    for (qsizetype i = 0; i + keep < names.size(); ++i) {
        if (!QFile::remove(QDir(folder).filePath(names[i]))) {
            *why = u"旧的自动备份“%1”删除不掉。"_s.arg(QDir::toNativeSeparators(QDir(folder).filePath(names[i])));
            break;
        }
        removed.append(names[i]);
    }
    return removed;
}

} // namespace maintenance
