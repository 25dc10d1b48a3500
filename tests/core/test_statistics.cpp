/*
 * Checks the birth statistics of a register against a second calculation done in plain SQL on the
 * same SQLite file. One register of hand-picked and generated births is built before the first
 * test, and later tests share it, so a test that changed it would shift the figures of those after
 * it. For a date range and grouping, both sides are flattened into equally ordered lists of counts
 * and matched period by period through the period's label. Totals, weight bins and record counts
 * are compared after that. The other tests pin down edge cases: empty and reversed ranges, a file
 * that is no database, a cancelled pass, and the reading and wording of single numbers.
 */
#include "statistics/core/birth_figures.h"
#include "statistics/core/number_text.h"
#include "statistics/core/register_statistics.h"
#include "statistics/core/statistics_period.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using statistics::分组;
using statistics::期间数字;
using statistics::统计条件;
using statistics::统计结果;

namespace {

// The fields the figures read, as one fixture record gives them.
struct Birth
{
    QString 性别;
    // A default-constructed QDateTime is null and stands for a birth whose time was not filled in.
    QDateTime 出生时间;
    // Weeks and weight stay text, because the tests need values such as "38+2", "约3000" and the
    // empty string.
    QString 出生孕周;
    QString 畸形;
    QString 分娩方式;
    QString 体重;
    bool 作废 = false;
    QString 胞胎;
};

// Starts from the complete sample record and overwrites just the fields the figures depend on. The
// indexes are positions in that list, so they have to follow the field order of the schema.
QVariantList valuesOf(const Birth &birth)
{
    QVariantList values = store::schema::示范记录();
    values[2] = birth.性别;
    values[3] = birth.出生时间;
    values[4] = birth.出生孕周;
    values[5] = birth.畸形;
    values[7] = birth.分娩方式;
    values[9] = birth.体重;
    values[45] = birth.作废;
    values[47] = birth.胞胎;
    return values;
}

// A register with every kind of value the figures must tell apart, spread
// over 2024 to 2026: known and unknown choices, numbers with blanks and
// decimals, empty and unreadable numbers, voided records, and births at the
// very ends of days, months and quarters.
QList<Birth> fixtureBirths()
{
    // Values sit on both sides of each limit: 2499 and 2500 g, 36 and 37 weeks. " 36.9 " counts as
    // 36 completed weeks and so as 早产, while "3 100" is no weight at all. 不明, 顺产 and 三胎 are not
    // among the known choices and land in the 未填 counts. The birth without a time belongs to no
    // period.
    QList<Birth> births = {
        {u"男"_s, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), u"36"_s, u"无"_s, u"剖腹产"_s, u"2499"_s, false,
         u"单胎"_s},
        {u"女"_s, QDateTime(QDate(2025, 3, 31), QTime(23, 59)), u"37"_s, u"有"_s, u"自然"_s, u"2500"_s, false,
         u"双胎"_s},
        {u"女"_s, QDateTime(QDate(2025, 4, 1), QTime(0, 0)), u" 36.9 "_s, u"无"_s, u"产钳"_s, u"3250.5"_s, false,
         u"多胎"_s},
        {u"男"_s, QDateTime(QDate(2025, 6, 15), QTime(8, 0)), u""_s, u""_s, u""_s, u""_s, false, u""_s},
        {u"男"_s, QDateTime(QDate(2025, 6, 15), QTime(23, 59)), u"三十八"_s, u"不详"_s, u"顺产"_s, u"约3000"_s, false,
         u"三胎"_s},
        {u"女"_s, QDateTime(QDate(2025, 6, 15), QTime(12, 0)), u"38+2"_s, u"有"_s, u"剖腹产"_s, u"3 100"_s, false,
         u"其它"_s},
        {u"女"_s, QDateTime(QDate(2025, 6, 16), QTime(0, 0)), u"40"_s, u"无"_s, u"剖腹产"_s, u"1200"_s, true,
         u"单胎"_s},
        {u""_s, QDateTime(QDate(2025, 12, 31), QTime(23, 59)), u"41"_s, u"无"_s, u"臀牵引"_s, u"6000"_s, false,
         u"单胎"_s},
        {u"不明"_s, QDateTime(QDate(2025, 12, 31), QTime(12, 0)), u"28"_s, u"无"_s, u"胎吸"_s, u"900"_s, false,
         u"双胎"_s},
        {u"男"_s, QDateTime(), u"30"_s, u"有"_s, u"剖腹产"_s, u"2000"_s, false, u"单胎"_s},
        {u"男"_s, QDateTime(QDate(2024, 12, 31), QTime(23, 59)), u"39"_s, u"无"_s, u"其他"_s, u"3000"_s, false,
         u"单胎"_s},
        {u"女"_s, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), u"39"_s, u"无"_s, u"臀助产"_s, u"3000"_s, true, u"单胎"_s},
    };
    // Many ordinary births on top, each choice and measure cycling at its own pace.
    const QStringList modes = {u"自然"_s, u"臀助产"_s, u"臀牵引"_s, u"胎吸"_s, u"产钳"_s, u"剖腹产"_s, u"其他"_s};
    const QStringList pluralities = {u"单胎"_s, u"双胎"_s, u"多胎"_s, u"其它"_s, u""_s};
    // The cycle lengths 3, 5, 7, 11, 13, 17 and 19 share no factor, so the choices meet in
    // changing combinations.
    for (int i = 0; i < 90; ++i) {
        Birth birth;
        birth.性别 = i % 3 == 0 ? u"女"_s : u"男"_s;
        // One birth a week from 2024-06-01; the last, i = 89, falls on 2026-02-14.
        birth.出生时间 = QDateTime(QDate(2024, 6, 1).addDays(i * 7), QTime(i % 24, i % 60));
        birth.出生孕周 = i % 11 == 0 ? u""_s : QString::number(30 + i % 13);
        birth.畸形 = i % 17 == 0 ? u"有"_s : u"无"_s;
        birth.分娩方式 = modes.at(i % modes.size());
        // Readable weights run from 800 to at most 4999: i = 1 gives 1137, and i = 14 gives 800 +
        // 4718 % 4200 = 1318. i = 13 gives the unreadable "x".
        birth.体重 = i % 13 == 0 ? u"x"_s : QString::number(800 + (i * 337) % 4200);
        birth.作废 = i % 19 == 0;
        birth.胞胎 = pluralities.at(i % pluralities.size());
        births.append(birth);
    }
    return births;
}

// Every figure of a period as a list, in the order the reference query gives them.
QList<int> figures(const 期间数字 &p)
{
    // The order is a contract with the column list in Reference::periods. A figure added or moved
    // here needs the same change there, or unrelated counts get compared.
    QList<int> out = {p.出生, p.作废, p.男, p.女, p.性别未填};
    for (int count : p.分娩方式)
        out << count;
    out << p.分娩方式未填 << p.早产 << p.孕周未填 << p.低体重 << p.体重未填;
    for (int count : p.胞胎)
        out << count;
    out << p.胞胎未填 << p.畸形 << p.畸形未填;
    return out;
}

// SQL that reads a column as the number its digits say, or NULL when the
// text is not a plain decimal number.
QString numberOf(const QString &column)
{
    const QString t = u"trim(%1, ' ' || char(9))"_s.arg(column);
    // After trimming, each GLOB rejects one shape: a character other than digits and points, two
    // points as in "1.2.3", a leading point as in ".5", a trailing one as in "5.". The CASE has no
    // ELSE, so whatever is rejected becomes NULL.
    return u"(CASE WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9.]*' AND %1 NOT GLOB '*.*.*' AND %1 NOT GLOB '.*' "
           u"AND %1 NOT GLOB '*.' THEN CAST(%1 AS REAL) END)"_s.arg(t);
}

// The completed weeks of 出生孕周 ("36.9" and "38+2" alike by their leading
// whole number), or NULL when it does not start with one.
QString weeksOf(const QString &column)
{
    const QString t = u"trim(%1, ' ' || char(9))"_s.arg(column);
    // CAST to INTEGER reads the leading digits and stops there, so "38+2" gives 38. The GLOB comes
    // first because CAST alone would turn "三十八" into 0, which would count as 早产 instead of as not
    // filled in.
    return u"(CASE WHEN %1 GLOB '[0-9]*' THEN CAST(%1 AS INTEGER) END)"_s.arg(t);
}

// Builds the label inside SQL, spelled exactly as 期间名称 spells it, since compareWithSql looks
// periods up by this text. The casts drop the leading zero, so "03" becomes 3.
QString periodLabel(分组 grouping)
{
    switch (grouping) {
    case 分组::按月:
        return u"CAST(strftime('%Y', 出生时间) AS INTEGER) || '年' || CAST(strftime('%m', 出生时间) AS INTEGER) || '月'"_s;
    case 分组::按季:
        // Integer division maps months to quarters: March gives (3 + 2) / 3 = 1, April gives 2 and
        // December gives 4.
        return u"CAST(strftime('%Y', 出生时间) AS INTEGER) || '年第' || "
               u"((CAST(strftime('%m', 出生时间) AS INTEGER) + 2) / 3) || '季度'"_s;
    case 分组::按年:
        break;
    }
    return u"CAST(strftime('%Y', 出生时间) AS INTEGER) || '年'"_s;
}

// The register read straight from its file with SQLite, apart from the program.
class Reference
{
public:
    explicit Reference(const QString &path)
    {
        // Read-only, so the reference cannot alter the register it is checking.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Reference() { sqlite3_close(m_db); }

    // label → figures for the births in from..to, grouped.
    QMap<QString, QList<int>> periods(const QDate &from, const QDate &to, 分组 grouping) const
    {
        // A NULL mark counts as not voided. The test sits in each column rather than in the WHERE
        // clause, so voided births are still there to be counted in the second column.
        const QString live = u"coalesce(是否作废, 0) = 0"_s;
        QStringList columns = {
            u"sum(%1)"_s.arg(live),
            u"sum(NOT %1)"_s.arg(live),
            u"sum(%1 AND 性别 = '男')"_s.arg(live),
            u"sum(%1 AND 性别 = '女')"_s.arg(live),
            u"sum(%1 AND coalesce(性别, '') NOT IN ('男', '女'))"_s.arg(live),
        };
        // Same order as the elements of 期间数字::分娩方式; 剖腹产 is at index 5, which ratesAndTheirText
        // also relies on.
        const QStringList modes = {u"自然"_s, u"臀助产"_s, u"臀牵引"_s, u"胎吸"_s, u"产钳"_s, u"剖腹产"_s, u"其他"_s};
        for (const QString &mode : modes)
            columns << u"sum(%1 AND 分娩方式 = '%2')"_s.arg(live, mode);
        // Without coalesce a NULL field would make NOT IN yield NULL, and sum would skip the birth
        // instead of counting it as not filled in.
        columns << u"sum(%1 AND coalesce(分娩方式, '') NOT IN ('%2'))"_s.arg(live, modes.join(u"', '"_s));
        columns << u"sum(%1 AND %2 < 37)"_s.arg(live, weeksOf(u"出生孕周"_s));
        columns << u"sum(%1 AND %2 IS NULL)"_s.arg(live, weeksOf(u"出生孕周"_s));
        // An unreadable weight makes the comparison NULL for a live birth, so it is not counted as
        // low; the next column counts it instead.
        columns << u"sum(%1 AND %2 < 2500)"_s.arg(live, numberOf(u"体重"_s));
        columns << u"sum(%1 AND %2 IS NULL)"_s.arg(live, numberOf(u"体重"_s));
        const QStringList pluralities = {u"单胎"_s, u"双胎"_s, u"多胎"_s, u"其它"_s};
        for (const QString &plurality : pluralities)
            columns << u"sum(%1 AND 胞胎 = '%2')"_s.arg(live, plurality);
        columns << u"sum(%1 AND coalesce(胞胎, '') NOT IN ('%2'))"_s.arg(live, pluralities.join(u"', '"_s));
        columns << u"sum(%1 AND 畸形 = '有')"_s.arg(live);
        columns << u"sum(%1 AND coalesce(畸形, '') NOT IN ('有', '无'))"_s.arg(live);
        // date() cuts off the time, so a birth at 23:59 on the last day is still inside BETWEEN.
        // GROUP BY 1 groups by the label, and a period without births gets no row.
        const QString sql =
            u"SELECT %1, %2 FROM kx_records WHERE 出生时间 IS NOT NULL "
            u"AND date(出生时间) BETWEEN ?1 AND ?2 GROUP BY 1"_s.arg(periodLabel(grouping), columns.join(u", "_s));
        QMap<QString, QList<int>> out;
        for (const QList<QVariant> &row : rows(sql, {from, to})) {
            // Column 0 is the label and the figures follow it. A sum over nothing but NULLs comes
            // back as NULL, which rows turns into an empty string and toInt into 0.
            QList<int> values;
            for (qsizetype i = 1; i < row.size(); ++i)
                values << row.at(i).toInt();
            out.insert(row.at(0).toString(), values);
        }
        return out;
    }

    // bin → births, 24 bins of 250 g and one above.
    QMap<int, int> weights(const QDate &from, const QDate &to) const
    {
        // Dividing the weight as a REAL and cutting off the fraction gives the bin: 2499 / 250 =
        // 9.996 is bin 9, 2500 is bin 10. min puts 6000 g and everything above into bin 24.
        const QString sql = u"SELECT min(CAST(%1 / 250 AS INTEGER), 24), count(*) FROM kx_records "
                            u"WHERE 出生时间 IS NOT NULL AND date(出生时间) BETWEEN ?1 AND ?2 "
                            u"AND coalesce(是否作废, 0) = 0 AND %1 IS NOT NULL GROUP BY 1"_s.arg(numberOf(u"体重"_s));
        QMap<int, int> out;
        for (const QList<QVariant> &row : rows(sql, {from, to}))
            out.insert(row.at(0).toInt(), row.at(1).toInt());
        return out;
    }

    // Counts over the whole file, whatever the date range and whether or not the record is voided.
    int unsetBirths() const
    {
        return rows(u"SELECT count(*) FROM kx_records WHERE 出生时间 IS NULL"_s, {}).value(0).value(0).toInt();
    }

private:
    // Runs one query and returns every value as text. A statement that does not prepare leaves a
    // warning and an empty list, which compareWithSql catches by requiring at least one period.
    QList<QList<QVariant>> rows(const QString &sql, const QList<QDate> &dates) const
    {
        QList<QList<QVariant>> out;
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", text.constData(), sqlite3_errmsg(m_db));
            return out;
        }
        for (qsizetype i = 0; i < dates.size(); ++i) {
            const QByteArray day = dates.at(i).toString(Qt::ISODate).toUtf8();
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it take its own copy,
            // needed because day is gone before the statement is stepped.
            sqlite3_bind_text(statement, int(i + 1), day.constData(), int(day.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
            out << row;
        }
        sqlite3_finalize(statement);
        return out;
    }

    sqlite3 *m_db = nullptr;
};

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFigureMatchesSql_data();
    void everyFigureMatchesSql();
    void queryResultScope();
    void rangeWithoutBirths();
    void rangeBackwards();
    void unreadableFile();
    void cancelledPassGivesNothing();
    void numbersAsTyped_data();
    void numbersAsTyped();
    void ratesAndTheirText();
    void periodNames();

private:
    // Our figures and SQLite's for the file, compared period by period.
    void compareWithSql(const QString &path, const QString &alias, const 统计条件 &condition);

    // Declared before m_engine and therefore destroyed after it, so the engine goes away before
    // the directory with its files is removed.
    QTemporaryDir m_dir;
    store::RecordEngine m_engine;
    QString m_register;
};

// Qt Test runs this once before the other slots and skips them if it fails. The register ends up
// with 12 hand-written and 90 generated births.
void TestStatistics::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_register = m_dir.filePath(u"sj.kx"_s);
    QVERIFY2(m_engine.create(m_register, store::schema::证明字段()), qPrintable(m_engine.lastError()));
    QVERIFY(m_engine.open(m_register));
    store::RecordHandle sj = m_engine.file(u"sj"_s);
    for (const Birth &birth : fixtureBirths())
        QVERIFY2(sj.add(valuesOf(birth)), qPrintable(sj.lastError()));
}

// path and alias must name the same file, once for SQLite and once for the open engine. A failed
// check returns from this helper only; the calling test is marked failed but carries on.
void TestStatistics::compareWithSql(const QString &path, const QString &alias, const 统计条件 &condition)
{
    QString error;
    const std::optional<统计结果> result = statistics::统计记录文件(m_engine.file(alias), condition, nullptr, &error);
    QVERIFY2(result, qPrintable(error));
    const Reference sql(path);
    const QMap<QString, QList<int>> expected = sql.periods(condition.起, condition.止, condition.分组方式);
    // An empty map would let two sides without births agree about nothing, so each range passed in
    // must hold at least one birth. rangeWithoutBirths covers the empty case.
    QVERIFY(!expected.isEmpty());

    const QList<int> keys = statistics::期间键列表(condition.起, condition.止, condition.分组方式);
    QCOMPARE(result->期间键, keys);
    QCOMPARE(result->各期间.size(), keys.size());
    期间数字 zero;
    QList<int> total(figures(zero).size(), 0);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString label = statistics::期间名称(keys.at(i), condition.分组方式);
        // The result lists every period of the range, SQL only those with births. From January
        // 2024 by month, the months up to May have no SQL row and are expected to be zero.
        const QList<int> want = expected.value(label, figures(zero));
        QCOMPARE(figures(result->各期间.at(i)), want);
        for (qsizetype f = 0; f < want.size(); ++f)
            total[f] += want.at(f);
    }
    // No period of the SQL result lies outside the periods listed.
    int listed = 0;
    for (int key : keys)
        listed += expected.contains(statistics::期间名称(key, condition.分组方式));
    QCOMPARE(listed, int(expected.size()));
    QCOMPARE(figures(result->合计), total);

    const QMap<int, int> weights = sql.weights(condition.起, condition.止);
    // The bound is inclusive: the last index is the open bin above the equal-width ones. Bins that
    // SQL does not return count as 0.
    for (int bin = 0; bin <= statistics::体重分组数; ++bin)
        QVERIFY2(result->体重分布[size_t(bin)] == weights.value(bin), qPrintable(statistics::体重分组名称(bin)));
    QCOMPARE(result->出生时间未填, sql.unsetBirths());
    // Every record counts as read, including voided ones and those outside the range.
    QCOMPARE(result->已读记录, m_engine.file(alias).recordCount());
}

void TestStatistics::everyFigureMatchesSql_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("grouping");
    QTest::newRow("2025 by month") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << int(分组::按月);
    QTest::newRow("2025 by quarter") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << int(分组::按季);
    QTest::newRow("2025 by year") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << int(分组::按年);
    // Both ends cut into a quarter, so the births of 1 and 8 June 2024 and of 14 February 2026
    // must stay out although their quarters are listed.
    QTest::newRow("across years by quarter") << QDate(2024, 6, 15) << QDate(2026, 2, 10) << int(分组::按季);
    QTest::newRow("across years by month") << QDate(2024, 1, 1) << QDate(2026, 12, 31) << int(分组::按月);
    // Takes in the three births at 8:00, 12:00 and 23:59 and leaves out the one at 0:00 on 16
    // June.
    QTest::newRow("one day, ends included") << QDate(2025, 6, 15) << QDate(2025, 6, 15) << int(分组::按月);
    // Two births, neither with a known sex, so 出生 and 性别未填 are both 2.
    QTest::newRow("one day by year") << QDate(2025, 12, 31) << QDate(2025, 12, 31) << int(分组::按年);
}

void TestStatistics::everyFigureMatchesSql()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, grouping);
    compareWithSql(m_register, u"sj"_s, {from, to, 分组(grouping)});
}

void TestStatistics::queryResultScope()
{
    // A query result holds copies of some register records: only they count.
    const QString path = m_dir.filePath(u"cx.kx"_s);
    store::RecordHandle sj = m_engine.file(u"sj"_s);
    sj.first();
    // Only girls are copied, which is why 男 has to be 0 further down.
    QVERIFY(sj.copyMatching(path, u"性别"_s, [](const QVariant &sex) { return sex.toString() == u"女"_s; }));
    QVERIFY(m_engine.open(path));
    QVERIFY(m_engine.file(u"cx"_s).recordCount() < sj.recordCount());
    compareWithSql(path, u"cx"_s, {QDate(2024, 1, 1), QDate(2026, 12, 31), 分组::按季});

    // Off the thread that opened the file, through a connection of its own: the same figures.
    QString error;
    const 统计条件 condition{QDate(2024, 1, 1), QDate(2026, 12, 31), 分组::按季};
    const auto own = statistics::统计记录文件(m_engine.file(u"cx"_s), condition, nullptr, &error);
    statistics::统计进度 progress;
    // This overload gets the path instead of the open handle and reports how far it has come
    // through progress.
    const auto apart = statistics::统计记录文件(path, condition, &progress, &error);
    QVERIFY(own && apart);
    QCOMPARE(apart->各期间, own->各期间);
    QCOMPARE(apart->合计.男, 0);
    QCOMPARE(progress.已读.load(), m_engine.file(u"cx"_s).recordCount());
    m_engine.close(u"cx"_s);
}

void TestStatistics::rangeWithoutBirths()
{
    QString error;
    const auto result = statistics::统计记录文件(m_engine.file(u"sj"_s),
                                                 {QDate(2030, 1, 1), QDate(2030, 12, 31), 分组::按季}, nullptr, &error);
    QVERIFY(result);
    QCOMPARE(result->期间键.size(), 4); // every quarter shown, each with nothing
    for (const 期间数字 &period : result->各期间)
        QCOMPARE(period, 期间数字{});
    QCOMPARE(result->合计, 期间数字{});
    // A rate without any births to divide by is -1.0, which the text functions show as a dash.
    QCOMPARE(result->合计.剖腹产率(), -1.0);
    QCOMPARE(statistics::百分比文字(result->合计.早产率()), u"—"_s);
    for (int count : result->体重分布)
        QCOMPARE(count, 0);
}

// A range that ends before it starts is no error: the call succeeds with no periods and zero
// totals.
void TestStatistics::rangeBackwards()
{
    QString error;
    const auto result = statistics::统计记录文件(m_engine.file(u"sj"_s),
                                                 {QDate(2025, 12, 31), QDate(2025, 1, 1), 分组::按月}, nullptr, &error);
    QVERIFY(result);
    QVERIFY(result->期间键.isEmpty());
    QCOMPARE(result->合计, 期间数字{});
}

void TestStatistics::unreadableFile()
{
    const QString path = m_dir.filePath(u"not-a-register.kx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just some text");
    // Closed before the pass so that the text is on disk when the path is opened.
    file.close();
    QString error;
    statistics::统计进度 progress;
    QVERIFY(!statistics::统计记录文件(path, {QDate(2025, 1, 1), QDate(2025, 12, 31), 分组::按月}, &progress, &error));
    // The last part of the path is the file name; the message has to tell the user which file
    // could not be read.
    QVERIFY(error.contains(path.section(u'/', -1)));
}

void TestStatistics::cancelledPassGivesNothing()
{
    // Long enough for the pass to look at the cancel flag on its way.
    const QString path = m_dir.filePath(u"long.kx"_s);
    QVERIFY(m_engine.create(path, store::schema::证明字段()));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The recursive query yields i = 1 to 20000, one live boy each on 1 March 2025, without going
    // through the engine record by record.
    const int inserted = sqlite3_exec(db,
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                      "INSERT INTO kx_records (性别, 出生时间, 是否作废) "
                                      "SELECT '男', '2025-03-01 08:00:00', 0 FROM n",
                                      nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(inserted, SQLITE_OK);
    const 统计条件 condition{QDate(2025, 1, 1), QDate(2025, 12, 31), 分组::按月};

    statistics::统计进度 progress;
    // Starts out non-empty, so that finding it empty after the cancelled pass shows it was
    // cleared.
    QString error = u"(untouched)"_s;
    const auto whole = statistics::统计记录文件(path, condition, &progress, &error);
    QVERIFY(whole);
    QCOMPARE(whole->合计.男, 20000);
    QCOMPARE(progress.已读.load(), 20000);
    QCOMPARE(progress.总数.load(), 20000);

    statistics::统计进度 cancelled;
    // Set before the pass begins, so the outcome does not depend on timing. The pass must notice
    // it before the last record.
    cancelled.取消 = true;
    QVERIFY(!statistics::统计记录文件(path, condition, &cancelled, &error));
    QVERIFY(error.isEmpty()); // cancelled, not failed
    QVERIFY(cancelled.已读.load() < 20000);
}

void TestStatistics::numbersAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // -1: not a number
    QTest::newRow("digits") << u"3250"_s << 3250.0;
    QTest::newRow("blanks around") << u" \t38 "_s << 38.0;
    QTest::newRow("decimal") << u"36.5"_s << 36.5;
    // Zero is a real value and must stay distinct from text that is not a number.
    QTest::newRow("zero") << u"0"_s << 0.0;
    QTest::newRow("empty") << u""_s << -1.0;
    QTest::newRow("only blanks") << u"   "_s << -1.0;
    QTest::newRow("words") << u"三十八"_s << -1.0;
    // Not a number by this rule, although the week count of the same text is 38; weeks are read by
    // their leading whole number instead.
    QTest::newRow("weeks and days") << u"38+2"_s << -1.0;
    QTest::newRow("blank inside") << u"3 250"_s << -1.0;
    QTest::newRow("unit") << u"3250g"_s << -1.0;
    QTest::newRow("sign") << u"-1"_s << -1.0;
    QTest::newRow("leading point") << u".5"_s << -1.0;
    QTest::newRow("trailing point") << u"5."_s << -1.0;
    QTest::newRow("two points") << u"1.2.3"_s << -1.0;
    QTest::newRow("full-width digits") << u"３２５０"_s << -1.0;
}

void TestStatistics::numbersAsTyped()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // The view handed to 读数值 does not own its bytes, so utf8 has to stay alive during the call.
    // Its size counts bytes: "三十八" has 9.
    const QByteArray utf8 = text.toUtf8();
    const auto read = statistics::读数值(std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(read.value_or(-1.0), value);
}

void TestStatistics::ratesAndTheirText()
{
    期间数字 p;
    p.出生 = 10;
    p.男 = 6;
    p.女 = 3;
    p.性别未填 = 1;
    p.分娩方式[5] = 3;
    p.分娩方式未填 = 4; // 3 of the 6 with a known mode
    p.早产 = 1;
    p.孕周未填 = 2;
    p.低体重 = 0;
    p.体重未填 = 10; // nobody weighed: no rate
    // 6 boys to 3 girls is 200.0 boys per 100 girls.
    QCOMPARE(statistics::男女比文字(p.男女比()), u"200.0"_s);
    QCOMPARE(statistics::百分比文字(p.剖腹产率()), u"50.0%"_s);
    // Births without known weeks leave the divisor: 1 / (10 - 2) = 12.5%.
    QCOMPARE(statistics::百分比文字(p.早产率()), u"12.5%"_s);
    QCOMPARE(statistics::百分比文字(p.低体重率()), u"—"_s);
    // With no girls there is nothing to divide by, so the ratio shows as a dash too.
    p.女 = 0;
    QCOMPARE(statistics::男女比文字(p.男女比()), u"—"_s);
    QCOMPARE(statistics::体重分组名称(0), u"0–249"_s);
    // Bin 9 starts at 9 × 250 = 2250, and its label ends just below the 2500 g limit for low
    // weight.
    QCOMPARE(statistics::体重分组名称(9), u"2250–2499"_s);
    QCOMPARE(statistics::体重分组名称(24), u"≥6000"_s);
}

void TestStatistics::periodNames()
{
    using statistics::期间名称;
    using statistics::期间键;
    QCOMPARE(期间名称(期间键(QDate(2025, 12, 31), 分组::按月), 分组::按月), u"2025年12月"_s);
    QCOMPARE(期间名称(期间键(QDate(2025, 10, 1), 分组::按季), 分组::按季), u"2025年第4季度"_s);
    QCOMPARE(期间名称(期间键(QDate(2025, 3, 31), 分组::按季), 分组::按季), u"2025年第1季度"_s);
    QCOMPARE(期间名称(期间键(QDate(2025, 7, 4), 分组::按年), 分组::按年), u"2025年"_s);
    // November, December, January and February: a month counts even if the range touches it for a
    // single day.
    QCOMPARE(statistics::期间键列表(QDate(2024, 11, 30), QDate(2025, 2, 1), 分组::按月).size(), 4);
}

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"
