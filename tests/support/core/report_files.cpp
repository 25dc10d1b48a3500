#include "report_files.h"

#include "store/data_files.h"
#include "store/schema.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace testing_support {

ReportFiles::ReportFiles()
{
    namespace schema = store::schema;
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(u"data"_s))
        return;
    m_ok = engine.create(path(u"sj"_s), schema::证明字段()) && engine.open(path(u"sj"_s))
           && engine.create(path(u"mr"_s), schema::模板字段()) && engine.open(path(u"mr"_s))
           && engine.add(schema::首次模板记录()) && engine.create(path(u"id"_s), schema::设置字段())
           && engine.open(path(u"id"_s)) && engine.add(schema::首次设置记录()) && engine.select(u"sj"_s);
}

ReportFiles::~ReportFiles()
{
    engine.closeAll();
}

QString ReportFiles::path(const QString &alias) const
{
    return store::dataFile(root(), alias + u".kx"_s);
}

bool ReportFiles::addBirth(const QString &number, const QString &name, const QDateTime &born,
                           const QDateTime &issued)
{
    const QString current = engine.currentAlias();
    engine.select(u"sj"_s);
    QVariantList values = store::schema::示范记录(QDate(2026, 12, 13));
    values[0] = number;
    values[1] = name;
    values[3] = born;
    values[37] = issued;
    const bool added = engine.add(values);
    if (!current.isEmpty())
        engine.select(current);
    return added;
}

bool ReportFiles::addBirths(int count)
{
    static const QStringList names{u"王小明"_s, u"李小红"_s, u"欧阳一"_s, u"张三"_s, u"陈晓东"_s};
    const QDateTime born(QDate(2004, 3, 7), QTime(8, 30));
    for (int i = 1; i <= count; ++i)
        if (!addBirth(u"R%1"_s.arg(i, 5, 10, QChar(u'0')), names.at(i % names.size()), born, born))
            return false;
    return true;
}

bool ReportFiles::setSetting(const QString &field, const QVariant &value)
{
    const QString current = engine.currentAlias();
    engine.select(u"id"_s);
    const bool written = engine.write(QVariantMap{{field, value}});
    if (!current.isEmpty())
        engine.select(current);
    return written;
}

} // namespace testing_support
