#pragma once

#include "store/record_engine.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace testing_support {

// The register, template and settings files (first-run contents, an empty
// register) in a folder of their own, for building the register report.
class ReportFiles
{
public:
    ReportFiles();
    ~ReportFiles();

    bool ok() const { return m_ok; } // QVERIFY(files.ok()) first
    QString root() const { return m_dir.path(); }
    QString path(const QString &alias) const; // <root>/data/<alias>.kx

    // Appends a birth to sj (the demonstration record with these values).
    bool addBirth(const QString &number, const QString &name, const QDateTime &born = {},
                  const QDateTime &issued = {});
    // Appends births "R00001", "R00002", … named from a short list.
    bool addBirths(int count);
    bool setSetting(const QString &field, const QVariant &value);

    store::RecordEngine engine;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace testing_support
