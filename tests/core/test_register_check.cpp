// Checking a whole record file: each record by the save's rules, and the
// register as a whole for a form number or a birth entered twice.
#include "data_check/core/findings_file.h"
#include "data_check/core/register_check.h"
#include "session/record_checks.h"
#include "store/date_text.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/csv_reader.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using data_check::发现;
using data_check::检查结果;

namespace {

// The fixed clock handed to every check here, so results don't depend on the day the tests run. A
// birth later than this moment counts as still to come, and the seconds matter: one row below is
// born exactly one second after it.
const QDateTime now(QDate(2026, 12, 13), QTime(14, 0, 9));
// Digits 7 to 14 of a number are the birth date and the last character is a check over the other
// 17. This one gives 15 June 1975, hence 28 in December 2003. Changing a digit means working out
// the check character again, or the clean rows gain a finding.
const QString 母亲号码 = u"110105197506150028"_s; // 28 at the demonstration birth
const QString 父亲号码 = u"110105197703020011"_s;
const QString 另一母亲 = u"11010519800101106X"_s; // 23 at it, so 母亲年龄 23 below

using Changes = QVariantMap;

// Births made with this fall in December 2003, so a test states just the day and time, and the
// distance between two births can be read from the arguments.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2003, 12, day), QTime(hour, minute));
}

// A register of demonstration records with real identity numbers, each with its changes.
class Register
{
public:
    // Record n of the register is entry n of the list, which is what the record numbers in the
    // expected findings refer to. After a first failure the && skips the remaining adds, so a test
    // has to ask ok() before it trusts the record numbers.
    explicit Register(const QList<Changes> &records)
    {
        m_ok = m_dir.isValid() && m_engine.create(path(), store::schema::证明字段()) && m_engine.open(path());
        for (const Changes &changes : records)
            m_ok = m_ok && file().add(values(changes));
    }

    // Builds one row in three layers: the demonstration record, then the shared identity numbers
    // and issue date, then the test's own changes. It is static because readsRecordsAsTheSaveDoes
    // also passes such a row straight to the save's check without any file.
    static QVariantList values(const Changes &changes)
    {
        // Issued at the end of the month the births here fall in.
        QVariantMap all{{u"母亲身份证号"_s, 母亲号码}, {u"父亲身份证号"_s, 父亲号码}, {u"签发日期"_s, at(31, 0)}};
        // Inserting a map replaces the keys already there, so a change wins over the three
        // defaults above it.
        all.insert(changes);
        QVariantList values = store::schema::示范记录();
        const store::FieldList fields = store::schema::证明字段();
        // The row has no names, so values are placed by their position in the field list. The test
        // is whether the key is there, not whether its value is set: a change to an empty string
        // or a null QVariant really blanks the field. A key that is no field name has no effect.
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (all.contains(fields.at(i).name))
                values[i] = all.value(fields.at(i).name);
        return values;
    }

    bool ok() const { return m_ok; }
    // The base name is the one file() asks the engine for, so the two have to change together.
    QString path() const { return m_dir.filePath(u"sj.kx"_s); }
    QString copyPath() const { return m_dir.filePath(u"copy.kx"_s); }
    store::RecordHandle file() { return m_engine.file(u"sj"_s); }
    store::RecordEngine &engine() { return m_engine; }

    // A failed check is only logged, and the result is returned as it stands. The comparison in
    // the calling test then decides, with the warning in the log to explain it.
    检查结果 check(const data_check::进度 &progress = {})
    {
        检查结果 result;
        QString error;
        if (!data_check::检查记录文件(file(), now, progress, &result, &error))
            qWarning() << error;
        return result;
    }

private:
    // Declared before the engine on purpose: members are destroyed in reverse order, so the engine
    // goes first and the directory is removed after it, with no file left open inside.
    QTemporaryDir m_dir;
    store::RecordEngine m_engine;
    // False until the directory, the file and the records have all succeeded.
    bool m_ok = false;
};

// "record:field" for each finding, in the order given, joined for a readable failure.
QString where(const 检查结果 &result)
{
    QStringList places;
    // One finding may concern several fields. They arrive already joined by 、 in one string, so
    // "2:新生儿姓名、母亲姓名、出生时间" is a single finding on record 2, while " | " separates findings.
    for (const 发现 &f : result.发现列表)
        places << u"%1:%2"_s.arg(f.记录号).arg(f.字段);
    return places.join(u" | "_s);
}

} // namespace

// Each test builds its own Register in its own temporary directory, so nothing carries over from
// one to the next and they can run alone or in any order.
class TestRegisterCheck : public QObject
{
    Q_OBJECT

private slots:
    void recordsAreCheckedByTheSaveRules()
    {
        // Record 4 is born in 2026, so its parents' ages have to move along: a mother born on 1
        // January 1980 is 46 then, and a father born on 2 March 1977 is 49. With the usual ages it
        // would be questioned for those as well as for the birth time.
        Register reg({
            {{u"出生证编号"_s, u"N001"_s}, {u"出生编号"_s, u"1"_s}, {u"出生时间"_s, at(1, 8)}},
            {{u"出生证编号"_s, u"N002"_s}, {u"出生编号"_s, u"2"_s}, {u"出生时间"_s, at(5, 8)}, {u"体重"_s, u"9000"_s}},
            // Voided: counted, and its wrong check character not questioned.
            {{u"出生证编号"_s, u"N003"_s},
             {u"出生编号"_s, u"3"_s},
             {u"母亲身份证号"_s, u"110105197506150020"_s},
             {u"是否作废"_s, true}},
            // A birth still to come: the time of day counts, not only the date.
            {{u"出生证编号"_s, u"N004"_s},
             {u"出生编号"_s, u"4"_s},
             {u"新生儿姓名"_s, u"四号"_s},
             {u"出生时间"_s, QDateTime(now.date(), QTime(15, 0))},
             {u"签发日期"_s, QDateTime(now.date(), QTime(0, 0))},
             {u"母亲身份证号"_s, 另一母亲},
             {u"母亲年龄"_s, u"46"_s},
             {u"父亲年龄"_s, u"49"_s}},
        });
        QVERIFY(reg.ok());
        const 检查结果 result = reg.check();
        // The voided record is part of the total: four records, one of them voided, not three and
        // one.
        QCOMPARE(result.记录数, 4);
        QCOMPARE(result.作废数, 1);
        QVERIFY(!result.已取消);
        // The birth at 15:00 falls on the same day as the clock's 14:00:09, so comparing dates
        // alone would miss it.
        QCOMPARE(where(result), u"2:体重 | 4:出生时间"_s);
        QCOMPARE(result.发现列表.at(0).出生证编号, u"N002"_s);
        QCOMPARE(result.发现列表.at(1).新生儿姓名, u"四号"_s);
        // The same words the save's question uses.
        QCOMPARE(result.发现列表.at(0).说明, u"体重为9000克，应在300至7000克之间"_s);
    }

    // One baby entered twice, the mother's number left blank in one record or
    // mistyped in it: found by name, mother's name and birth time. Twins
    // minutes apart are not.
    void sameBabyWithoutTheMothersNumber()
    {
        const QDateTime born = at(3, 8);
        // The three fields that identify the baby when the mother's number can't. Both copies
        // start from this map, so they agree in all three.
        const Changes baby{{u"新生儿姓名"_s, u"王小宝"_s}, {u"母亲姓名"_s, u"李红"_s}, {u"出生时间"_s, born}};
        Changes blank = baby;
        blank.insert(u"母亲身份证号"_s, QString());
        blank.insert(u"出生证编号"_s, u"N002"_s);
        blank.insert(u"出生编号"_s, u"2"_s);
        Changes first = baby;
        first.insert(u"出生证编号"_s, u"N001"_s);
        first.insert(u"出生编号"_s, u"1"_s);
        // Born 240 seconds, four minutes, after the first child, under another name but with the
        // same mother's name and number.
        Changes twin{{u"新生儿姓名"_s, u"王小贝"_s}, {u"母亲姓名"_s, u"李红"_s}, {u"出生时间"_s, born.addSecs(240)},
                     {u"出生证编号"_s, u"N003"_s},   {u"出生编号"_s, u"3"_s},    {u"胞胎"_s, u"双胎"_s}};
        // Both children have to say 双胎. Two such records of one mother minutes apart make a
        // complete pair, so neither the sibling rule nor the rule about births too close together
        // has anything to report.
        Changes firstTwin = first;
        firstTwin.insert(u"胞胎"_s, u"双胎"_s);
        {
            Register reg({first, blank});
            QVERIFY(reg.ok());
            const 检查结果 result = reg.check();
            // The pair gives one finding, on record 2, which points back to record 1. This differs
            // from a form number used twice, which is reported on both records.
            QCOMPARE(where(result), u"2:新生儿姓名、母亲姓名、出生时间"_s);
            QCOMPARE(result.发现列表.at(0).说明,
                     u"与第1条记录的新生儿姓名、母亲姓名和出生时间都相同，母亲身份证号却不同或未填：可能重复登记"_s);
        }
        {
            Register reg({firstTwin, twin});
            QVERIFY(reg.ok());
            QCOMPARE(where(reg.check()), QString());
        }
    }

    // A voided mark another tool wrote as 2 is voided here as on the form
    // and in the statistics: counted as voided, its faults not questioned.
    void anyNonZeroVoidMarkIsVoided()
    {
        // The weight would be a finding in a record that counts, so its absence below shows that
        // the mark was honoured.
        Register reg({{{u"出生证编号"_s, u"N001"_s}, {u"出生编号"_s, u"1"_s}, {u"体重"_s, u"9000"_s}}});
        QVERIFY(reg.ok());
        // A second connection of SQLite's own writes the mark past the engine. Outside a
        // transaction the UPDATE commits by itself, so the value is in the file before the check
        // reads it.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(reg.path()).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE kx_records SET \"是否作废\" = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const 检查结果 result = reg.check();
        QCOMPARE(result.作废数, 1);
        // Only the mark's own form is named, none of the record's faults.
        QCOMPARE(where(result), u"1:是否作废"_s);
        QCOMPARE(result.发现列表.first().说明, u"是“2”，不是0或1（由别的程序写入）"_s);
    }

    // Values another tool wrote, which the program opens and shows and a
    // restore carries as they are: the check names each with its record.
    void valuesInAnotherToolsFormAreNamed()
    {
        Register reg({{{u"出生证编号"_s, u"N001"_s}, {u"出生编号"_s, u"1"_s}},
                      {{u"出生证编号"_s, u"N002"_s}, {u"出生编号"_s, u"2"_s}}});
        QVERIFY(reg.ok());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(reg.path()).constData(), &db), SQLITE_OK);
        // Three values in another form, all in record 2: a date without a time, a name of eleven
        // Chinese characters, which takes 22 bytes in GBK where the field holds 20, and a note
        // ending in U+1F600, which GBK cannot encode. Record 1 is left alone, so a finding on it
        // would show up as a mismatch.
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE kx_records SET \"签发日期\" = '2003-12-20', \"新生儿姓名\" = "
                              "'一二三四五六七八九十一', \"备注\" = '早产' || char(128512) WHERE kx_id = 2",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        const 检查结果 result = reg.check();
        // Just the findings with the closing words for another program's values are collected.
        // Whatever else the check says about these records is not this test's concern.
        QStringList found;
        for (const 发现 &f : result.发现列表)
            if (f.说明.endsWith(u"（由别的程序写入）"_s))
                found << u"%1:%2:%3"_s.arg(f.记录号).arg(f.字段, f.说明);
        // Both lists are sorted before they are compared, so the order of the findings is left
        // open here.
        found.sort();
        QStringList expected{
            u"2:新生儿姓名:长22个字节，超过了这一栏的20个字节（由别的程序写入）"_s,
            u"2:签发日期:“2003-12-20”不是本系统写日期时间的格式（由别的程序写入）"_s,
            u"2:备注:有GBK编码没有的字符“😀”（由别的程序写入）"_s,
        };
        expected.sort();
        QCOMPARE(found, expected);
    }

    // The register's check reads the stored text where the save's check and
    // the print's check read typed values: the same findings in the same
    // words all three ways, for values typed as a clerk may type them.
    void readsRecordsAsTheSaveDoes_data()
    {
        QTest::addColumn<Changes>("changes");
        // How many the save's check gives: a row cannot pass by giving none each way.
        QTest::addColumn<int>("findings");

        // The unchanged record has to give nothing, because the counts in the other rows rest on
        // it.
        QTest::newRow("nothing wrong") << Changes{} << 0;
        // Blanks, a tab and a line break around a number are ignored: 9000 is above 7000, and 40
        // disagrees with the 28 that the mother's number gives. 42 weeks adds no finding, which
        // makes two.
        QTest::newRow("blanks around numbers")
            << Changes{{u"体重"_s, u" 9000 "_s}, {u"母亲年龄"_s, u"\t40\n"_s}, {u"出生孕周"_s, u" 42"_s}} << 2;
        // The full-width space U+3000 counts as a blank too. The weight is read as 9000, and a
        // malformation whose kind is nothing but such a space is a kind left empty. The next row
        // names the kind and gives none.
        QTest::newRow("full-width spaces around") << Changes{{u"体重"_s, u"\u30009000\u3000"_s},
                                                             {u"畸形"_s, u"\u3000有\u3000"_s},
                                                             {u"畸形种类"_s, u"\u3000"_s}}
                                                  << 2;
        QTest::newRow("malformation named in Chinese")
            << Changes{{u"畸形"_s, u"有"_s}, {u"畸形种类"_s, u"多指"_s}} << 0;
        QTest::newRow("ages that are not plain digits") << Changes{{u"母亲年龄"_s, u"二十八"_s},
                                                                   {u"父亲年龄"_s, u"+90"_s},
                                                                   {u"孕次"_s, u"-1"_s},
                                                                   {u"产次"_s, u"1 1"_s}}
                                                        << 3;
        // Digits of another script are no number either way; the length still is.
        QTest::newRow("full-width digits") << Changes{{u"体重"_s, u"９０００"_s}, {u"身长"_s, u"19"_s}} << 1;
        // 99999999999 does not fit a 32-bit integer and 39+2 is no plain number. The three values
        // together give one finding.
        QTest::newRow("leading zeros and too many digits")
            << Changes{{u"体重"_s, u"0009000"_s}, {u"身长"_s, u"99999999999"_s}, {u"出生孕周"_s, u"39+2"_s}} << 1;
        // The check character is accepted in either case. The one finding is about the age: this
        // number gives 23, while the record keeps the age that fits the usual mother.
        QTest::newRow("lowercase x, valid") << Changes{{u"母亲身份证号"_s, u"11010519800101106x"_s}} << 1;
        // Both numbers end in x where the other 17 digits call for 8 and 1, so each is questioned.
        QTest::newRow("lowercase x, wrong")
            << Changes{{u"母亲身份证号"_s, u"11010519750615002x"_s}, {u"父亲身份证号"_s, u"11010519770302001x"_s}} << 2;
        // The mother's number ends in 3 instead of 8 and is found in spite of the blanks. The
        // father's is right, and the full-width space before it does no harm.
        QTest::newRow("number with blanks around")
            << Changes{{u"母亲身份证号"_s, u" 110105197506150023 "_s}, {u"父亲身份证号"_s, u"\u3000"_s + 父亲号码}}
            << 1;
        QTest::newRow("Chinese character in a number")
            << Changes{{u"母亲身份证号"_s, u"11010519750615002三"_s}, {u"父亲身份证号"_s, u"1101051977030200一1"_s}}
            << 2;
        QTest::newRow("15 characters, one Chinese") << Changes{{u"母亲身份证号"_s, u"11010575061500二"_s}} << 1;
        QTest::newRow("full-width digits in a number") << Changes{{u"母亲身份证号"_s, u"１10105197506150028"_s}} << 1;
        // The older 15-digit form has a two-digit year and no check character. 750615 is read as
        // 15 June 1975, which gives the same age of 28 as the 18-digit number.
        QTest::newRow("15 characters agreeing with the age") << Changes{{u"母亲身份证号"_s, u"110105750615002"_s}} << 0;
        // Both ways a date can be missing: the store's own unset value and a null QVariant.
        // Neither is compared with anything.
        QTest::newRow("empty and unset dates")
            << Changes{{u"出生时间"_s, store::dates::unset()}, {u"签发日期"_s, QVariant()}} << 0;
        QTest::newRow("issue date unset, birth known") << Changes{{u"签发日期"_s, store::dates::unset()}} << 0;
        // The parents' ages are left out: at a birth today they would disagree.
        const Changes noAges{{u"母亲年龄"_s, QString()}, {u"父亲年龄"_s, QString()}, {u"签发日期"_s, now}};
        Changes bornSoon = noAges, bornNow = noAges;
        bornSoon.insert(u"出生时间"_s, now.addSecs(1));
        bornNow.insert(u"出生时间"_s, now);
        // The limit runs between these two rows: a birth at the very second of the clock has
        // happened, one a second later has not.
        QTest::newRow("born a second from now") << bornSoon << 1;
        QTest::newRow("born this second") << bornNow << 0;
    }

    void readsRecordsAsTheSaveDoes()
    {
        QFETCH(Changes, changes);
        QFETCH(int, findings);
        changes.insert(u"胞胎"_s, u"单胎"_s); // alone in the register: no sibling to miss
        // Brings the save's findings into the register's form. The save gives a list of field
        // names, the register one string joined by 、, so the names are joined here before the
        // texts are compared.
        const auto said = [](const QList<session::数据问题> &problems) {
            QStringList texts;
            for (const session::数据问题 &problem : problems)
                texts << problem.字段.join(u'、') + u"："_s + problem.说明;
            return texts;
        };
        // First way: typed values that have never been in a file. This list is the yardstick for
        // the other two.
        const QStringList atSave = said(session::数据检查(Register::values(changes), now));
        QCOMPARE(atSave.size(), findings);

        Register reg({changes});
        QVERIFY(reg.ok());
        QStringList inRegister;
        for (const 发现 &f : reg.check().发现列表)
            inRegister << f.字段 + u"："_s + f.说明;
        // Second way, from the stored text. Comparing the lists whole also pins the order of the
        // findings.
        QCOMPARE(inRegister, atSave);
        // Third way: the stored record read back as a typed row. The handle has to stand on a
        // record before its current row is taken.
        reg.file().first();
        QCOMPARE(said(session::数据检查(reg.file().currentRow(), now)), atSave);
    }

    void duplicates_data()
    {
        // The expected findings are in the form where() gives, one string for each, and
        // duplicates() joins them in the same manner.
        QTest::addColumn<QList<Changes>>("records");
        QTest::addColumn<QStringList>("findings");

        // One mother, births days apart, unless a row says otherwise.
        const Changes 单 = {{u"胞胎"_s, u"单胎"_s}};
        // Takes the base by value, so a, b and c stay as they are for the later rows. Where both
        // maps have a field, the second one wins.
        auto with = [](Changes base, const Changes &more) {
            base.insert(more);
            return base;
        };
        // Three records that clash in nothing: different form numbers, different birth numbers,
        // and births on the 1st, 5th and 9th. Each row below then introduces the one clash it is
        // about.
        const Changes a = {{u"出生证编号"_s, u"N1"_s}, {u"出生编号"_s, u"1"_s}, {u"出生时间"_s, at(1, 8)}};
        const Changes b = {{u"出生证编号"_s, u"N2"_s}, {u"出生编号"_s, u"2"_s}, {u"出生时间"_s, at(5, 8)}};
        const Changes c = {{u"出生证编号"_s, u"N3"_s}, {u"出生编号"_s, u"3"_s}, {u"出生时间"_s, at(9, 8)}};

        QTest::newRow("no duplicates") << QList<Changes>{a, b, c} << QStringList{};
        // Both holders of the number are reported, and record 2 between them is not.
        QTest::newRow("form number twice") << QList<Changes>{a, b, with(c, {{u"出生证编号"_s, u"N1"_s}})}
                                           << QStringList{u"1:出生证编号"_s, u"3:出生证编号"_s};
        QTest::newRow("form number twice, one voided")
            << QList<Changes>{a, b, with(c, {{u"出生证编号"_s, u"N1"_s}, {u"是否作废"_s, true}})} << QStringList{};
        // An empty form number is not a number used twice.
        QTest::newRow("form number empty twice")
            << QList<Changes>{with(a, {{u"出生证编号"_s, u""_s}}), with(b, {{u"出生证编号"_s, u""_s}})}
            << QStringList{};
        QTest::newRow("birth number twice") << QList<Changes>{a, with(b, {{u"出生编号"_s, u"1"_s}}), c}
                                            << QStringList{u"1:出生编号"_s, u"2:出生编号"_s};
        // Exactly 24 hours, from 8:00 on the 1st to 8:00 on the 2nd, is far enough apart. The next
        // row is one minute short of that and is reported on both records, while the birth on the
        // 9th stays out of it.
        QTest::newRow("same mother, single births a day and more apart")
            << QList<Changes>{with(a, 单), with(b, with(单, {{u"出生时间"_s, at(2, 8)}}))} << QStringList{};
        QTest::newRow("same mother, single births hours apart")
            << QList<Changes>{with(a, 单), with(b, with(单, {{u"出生时间"_s, at(2, 7, 59)}})), with(c, 单)}
            << QStringList{u"1:母亲身份证号、出生时间"_s, u"2:母亲身份证号、出生时间"_s};
        const Changes 双 = {{u"胞胎"_s, u"双胎"_s}};
        QTest::newRow("twins") << QList<Changes>{with(a, 双), with(b, with(双, {{u"出生时间"_s, at(1, 8, 20)}}))}
                               << QStringList{};
        // The other record has the same mother, but that child was born four days later and says
        // 单胎, so it is no sibling. Just the record claiming a twin is questioned.
        QTest::newRow("twin without a sibling") << QList<Changes>{with(a, 双), with(b, 单)} << QStringList{u"1:胞胎"_s};
        // An hour apart would do for twins, but the mothers differ. Each record lacks a sibling of
        // its own, so both are reported.
        QTest::newRow("twin without a sibling: the other mother's child does not count")
            << QList<Changes>{with(a, 双),
                              with(b, with(双, {{u"出生时间"_s, at(1, 9)}, {u"母亲身份证号"_s, 另一母亲}}))}
            << QStringList{u"1:胞胎"_s, u"2:胞胎"_s};
        // 双胎 allows two children at one birth. The third makes the whole group doubtful, so all
        // three are named. As 多胎, in the next rows, the same three births are in order.
        QTest::newRow("three children as twins")
            << QList<Changes>{with(a, 双), with(b, with(双, {{u"出生时间"_s, at(1, 8, 10)}})),
                              with(c, with(双, {{u"出生时间"_s, at(1, 8, 20)}}))}
            << QStringList{u"1:母亲身份证号、出生时间"_s, u"2:母亲身份证号、出生时间"_s, u"3:母亲身份证号、出生时间"_s};
        const Changes 多 = {{u"胞胎"_s, u"多胎"_s}};
        QTest::newRow("triplets") << QList<Changes>{with(a, 多), with(b, with(多, {{u"出生时间"_s, at(1, 8, 10)}})),
                                                    with(c, with(多, {{u"出生时间"_s, at(1, 8, 20)}}))}
                                  << QStringList{};
        // The two spellings differ only in X and x and have to count as one mother, or these
        // single births an hour apart would pass.
        QTest::newRow("same birth, mother's number typed in another case")
            << QList<Changes>{with(a, with(单, {{u"母亲身份证号"_s, 另一母亲}})),
                              with(b, with(单, {{u"出生时间"_s, at(1, 9)}, {u"母亲身份证号"_s, 另一母亲.toLower()}}))}
            << QStringList{u"1:母亲身份证号、出生时间"_s, u"2:母亲身份证号、出生时间"_s};
        // Two blank numbers are not one mother, and a twin without a mother's number is not asked
        // for a sibling. The names do match here, but the births are an hour apart, so the rule by
        // names and birth time does not apply either.
        QTest::newRow("no mother's number: nothing to compare")
            << QList<Changes>{with(a, with(双, {{u"母亲身份证号"_s, u""_s}})),
                              with(b, with(单, {{u"出生时间"_s, at(1, 9)}, {u"母亲身份证号"_s, u""_s}}))}
            << QStringList{};
    }

    void duplicates()
    {
        QFETCH(QList<Changes>, records);
        QFETCH(QStringList, findings);
        // Ages that agree with the other mother's number, so only duplicates show.
        QList<Changes> adjusted;
        // Compared in upper case so that the row with the lowercase x gets the fitting age too.
        // Without it that record would also be questioned for its age.
        for (Changes changes : records) {
            if (changes.value(u"母亲身份证号"_s).toString().toUpper() == 另一母亲)
                changes.insert(u"母亲年龄"_s, u"23"_s);
            adjusted << changes;
        }
        Register reg(adjusted);
        QVERIFY(reg.ok());
        QCOMPARE(where(reg.check()), findings.join(u" | "_s));
    }

    void aDuplicateNamesTheOtherRecords()
    {
        // Records 1 and 3 share N1 while their birth numbers differ and record 2 shares nothing,
        // so two findings are expected, each pointing at the other record.
        Register reg({{{u"出生证编号"_s, u"N1"_s}, {u"出生编号"_s, u"1"_s}},
                      {{u"出生证编号"_s, u"N2"_s}, {u"出生编号"_s, u"2"_s}, {u"出生时间"_s, at(20, 8)}},
                      {{u"出生证编号"_s, u"N1"_s}, {u"出生编号"_s, u"3"_s}, {u"出生时间"_s, at(25, 8)}}});
        QVERIFY(reg.ok());
        const 检查结果 result = reg.check();
        QCOMPARE(result.发现列表.size(), 2);
        QCOMPARE(result.发现列表.at(0).说明, u"出生证编号N1也用在第3条未作废的记录上，每个编号只对应一张印好的证明"_s);
        QCOMPARE(result.发现列表.at(1).说明, u"出生证编号N1也用在第1条未作废的记录上，每个编号只对应一张印好的证明"_s);
    }

    // Records are doubled by copying, so a register of some thousands is made
    // in a few transactions.
    void cancelStopsTheCheck()
    {
        // The weight is wrong on purpose: copying carries it along, so the number of weight
        // findings later tells how many records were really checked.
        Register reg({{{u"体重"_s, u"9000"_s}}});
        QVERIFY(reg.ok());
        // Each round copies the whole register out and appends it again. Eleven doublings of one
        // record make 2 to the power of 11, or 2048.
        for (int i = 0; i < 11; ++i) {
            // Clears away the copy from the round before. In the first round there is nothing to
            // remove, and the result is ignored.
            QFile::remove(reg.copyPath());
            QVERIFY(reg.file().copyMatching(reg.copyPath(), [](const store::RecordRow &) { return true; }));
            QVERIFY(reg.file().appendFrom(reg.copyPath()));
        }
        QCOMPARE(reg.file().recordCount(), 2048);

        QList<int> totals;
        // Returning false asks the check to stop. It has to do so at once: the callback is not
        // called a second time, and the one call it gets already knows the full total.
        const 检查结果 cancelled = reg.check([&totals](int, int total) {
            totals << total;
            return false;
        });
        QVERIFY(cancelled.已取消);
        // No partial list: the records have faults, yet a cancelled check reports none of them.
        QVERIFY(cancelled.发现列表.isEmpty());
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals.front(), 2048);

        const 检查结果 whole = reg.check([](int, int) { return true; });
        QVERIFY(!whole.已取消);
        QCOMPARE(whole.记录数, 2048);
        // Just the weights are counted, because the copies share their numbers too and may be
        // reported as duplicates. One weight finding for each record shows that the check reached
        // the end.
        const auto weights = std::count_if(whole.发现列表.cbegin(), whole.发现列表.cend(),
                                           [](const 发现 &f) { return f.字段 == u"体重"_s; });
        QCOMPARE(weights, 2048);
    }

    void findingsAreExportedAsCsv()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"检查.csv"_s);
        // The name holds a comma and the text holds quotation marks, the two characters that break
        // a CSV row unless the field is quoted and its quotes are doubled.
        const QList<发现> findings{{3, u"N1"_s, u"张,三"_s, u"体重"_s, u"体重为9000克，\"应\"在300至7000克之间"_s}};
        QString error;
        QVERIFY2(data_check::写入发现(findings, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QList<QStringList>> rows = testing_support::readCsv(file.readAll());
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(0), (QStringList{u"记录号"_s, u"出生证编号"_s, u"新生儿姓名"_s, u"字段"_s, u"问题"_s}));
        // Read back through a CSV reader rather than compared as bytes, so the test fixes the
        // content of the fields and not how the writer quotes them.
        QCOMPARE(rows->at(1), (QStringList{u"3"_s, u"N1"_s, u"张,三"_s, u"体重"_s, findings.front().说明}));

        // The directory does not exist, so the file cannot be opened. The message has to contain
        // the path, so that a user can see where the writing failed.
        QVERIFY(!data_check::写入发现(findings, dir.filePath(u"无此目录/检查.csv"_s), &error));
        QVERIFY2(error.contains(u"无此目录"_s), qPrintable(error));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestRegisterCheck)
#include "test_register_check.moc"
