/*
 * Creates and opens the files a report test reads, then appends births and changes settings in
 * them. All of it goes through one engine, which knows the files as sj, mr and id, so
 * createReportFiles has to succeed before the other helpers look those aliases up.
 */
#include "report_files.h"

#include "store/data_files.h"
#include "store/schema.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace testing_support {

bool createReportFiles(store::RecordEngine &engine, const QString &root)
{
    namespace schema = store::schema;
    if (!QDir(root).mkpath(u"data"_s))
        return false;
    auto path = [&root](const QString &alias) { return store::dataFile(root, alias + u".kx"_s); };
    // Each file must be open before engine.file() can add to it; the chain stops at the first
    // failure.
    return engine.create(path(u"sj"_s), schema::证明字段()) && engine.open(path(u"sj"_s)) &&
           engine.create(path(u"mr"_s), schema::模板字段()) && engine.open(path(u"mr"_s)) &&
           engine.file(u"mr"_s).add(schema::首次模板记录()) && engine.create(path(u"id"_s), schema::设置字段()) &&
           engine.open(path(u"id"_s)) && engine.file(u"id"_s).add(schema::首次设置记录());
}

bool addBirth(store::RecordEngine &engine, const QString &number, const QString &name, const QDateTime &born,
              const QDateTime &issued)
{
    QVariantList values = store::schema::示范记录();
    // Positions follow the field order of 证明字段(), so a field inserted there shifts these indexes.
    values[0] = number;
    values[1] = name;
    values[3] = born;
    values[37] = issued;
    // The cursor stays where it was, as it would for another clerk's entry.
    store::RecordHandle sj = engine.file(u"sj"_s);
    const int recordNumber = sj.recordNumber();
    const bool added = sj.add(values);
    sj.moveTo(recordNumber);
    return added;
}

bool addBirths(store::RecordEngine &engine, int count)
{
    static const QStringList names{u"王小明"_s, u"李小红"_s, u"欧阳一"_s, u"张三"_s, u"陈晓东"_s};
    const QDateTime born(QDate(2004, 3, 7), QTime(8, 30));
    // R00001 gets names.at(1), 李小红; R00005 wraps round to index 0, 王小明.
    for (int i = 1; i <= count; ++i)
        if (!addBirth(engine, u"R%1"_s.arg(i, 5, 10, QChar(u'0')), names.at(i % names.size()), born, born))
            return false;
    return true;
}

bool setSetting(store::RecordEngine &engine, const QString &field, const QVariant &value)
{
    return engine.file(u"id"_s).write(QVariantMap{{field, value}});
}

ReportFiles::ReportFiles()
{
    m_ok = m_dir.isValid() && createReportFiles(engine, m_dir.path());
}

ReportFiles::~ReportFiles()
{
    // m_dir is declared after engine and so destroyed before it; the files must be closed before
    // their folder is removed.
    engine.closeAll();
}

QString ReportFiles::path(const QString &alias) const
{
    return store::dataFile(root(), alias + u".kx"_s);
}

} // namespace testing_support
