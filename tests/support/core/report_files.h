#pragma once

#include "store/record_engine.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace testing_support {

// The register, template and settings files (first-run contents, an empty
// register) under <root>/data, opened in the engine.
bool createReportFiles(store::RecordEngine &engine, const QString &root);
// Appends a birth to sj (the demonstration record with these values); its cursor stays.
bool addBirth(store::RecordEngine &engine, const QString &number, const QString &name, const QDateTime &born = {},
              const QDateTime &issued = {});
// Appends births "R00001", "R00002", … named from a short list.
bool addBirths(store::RecordEngine &engine, int count);
// Writes one field of the settings record.
bool setSetting(store::RecordEngine &engine, const QString &field, const QVariant &value);

// The same files in a folder of their own, with an engine of their own.
class ReportFiles
{
public:
    ReportFiles();
    ~ReportFiles();

    bool ok() const { return m_ok; } // QVERIFY(files.ok()) first
    QString root() const { return m_dir.path(); }
    QString path(const QString &alias) const; // <root>/data/<alias>.kx

    bool addBirth(const QString &number, const QString &name, const QDateTime &born = {}, const QDateTime &issued = {})
    {
        return testing_support::addBirth(engine, number, name, born, issued);
    }
    bool addBirths(int count) { return testing_support::addBirths(engine, count); }
    bool setSetting(const QString &field, const QVariant &value)
    {
        return testing_support::setSetting(engine, field, value);
    }

    store::RecordEngine engine;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace testing_support
