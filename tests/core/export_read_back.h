#pragma once

// Reads exported files back with a real reader (Python's openpyxl and csv
// modules, through export_read_back.py) and hands the tests what it saw.
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace testing_support {

// The reason a read-back test gives for skipping (CTest looks for it).
inline constexpr char noReaderMessage[] =
    "python3-openpyxl is not installed: the exported files cannot be read back by a real reader";

// The first python3 that has openpyxl: the one on the PATH may be a private
// interpreter without the Debian package, so the system one is tried too.
// Looked for once per test program.
inline QString findPythonWithOpenpyxl()
{
    // XIUHE_PYTHON3, when set, is the only one tried.
    QStringList candidates;
    if (const QString chosen = qEnvironmentVariable("XIUHE_PYTHON3"); !chosen.isEmpty()) {
        candidates << chosen;
    } else {
        if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3")); !onPath.isEmpty())
            candidates << onPath;
        candidates << QStringLiteral("/usr/bin/python3");
    }
    for (const QString &python : std::as_const(candidates)) {
        if (!QFileInfo(python).isExecutable())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return {};
}

inline QString pythonWithOpenpyxl()
{
    static const QString python = findPythonWithOpenpyxl();
    return python;
}

// What the reader saw in each file, keyed by path (see export_read_back.py);
// nothing (with *error) when it could not read them.
inline std::optional<QJsonObject> readBack(const QString &python, const QStringList &paths, QString *error)
{
    const QString script =
        qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR") + QStringLiteral("/tests/core/export_read_back.py");
    QProcess reader;
    reader.start(python, QStringList{script} + paths);
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(script, QString::fromUtf8(reader.readAllStandardError()));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
    if (!document.isObject()) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    return document.object();
}

} // namespace testing_support
