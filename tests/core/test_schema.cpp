/*
 * Pins the layouts of the four standing record files, sj, mr, yh and id, and the records put into
 * them on a first run. A record is a plain list of values matched to its fields by position, so
 * the layout tests compare names, types and widths index by index. The data-driven tests pair a
 * layout with a count, a file name or a first-run record, and the remaining tests hold concrete
 * values. Counts and ranges are checked before lists are read by index, since a failed QCOMPARE
 * ends the test function there.
 */
#include "store/date_text.h"
#include "store/gbk_text.h"
#include "store/password_hash.h"
#include "store/schema.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using store::FieldList;
using store::FieldType;
namespace schema = store::schema;

// Makes the field definition known to Qt's meta-type system, for the test tables whose columns
// carry FieldList values.
Q_DECLARE_METATYPE(store::字段定义)

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test and its data function, so the user records built
    // for table rows are already hashed at the fast cost.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void fieldCounts_data();
    void fieldCounts();
    void certificateFields();
    void usersFieldsHoldAHash();
    void settingsFields();
    void fieldsForAlias_data();
    void fieldsForAlias();
    void firstRunRecordsMatchTheirFields_data();
    void firstRunRecordsMatchTheirFields();
    void demonstrationRecord();
    void firstRunSettings();
    void firstRunUsers();
};

void TestSchema::fieldCounts_data()
{
    QTest::addColumn<FieldList>("fields");
    QTest::addColumn<int>("count");
    QTest::newRow("sj") << schema::证明字段() << 48;
    QTest::newRow("mr") << schema::模板字段() << 7;
    QTest::newRow("yh") << schema::用户字段() << 5;
    QTest::newRow("id") << schema::设置字段() << 12;
}

void TestSchema::fieldCounts()
{
    QFETCH(FieldList, fields);
    QFETCH(int, count);
    QCOMPARE(fields.size(), count);
    QSet<QString> names;
    // The set drops repeated names, so its size equals the count only if no two fields share one.
    // Two equal names among the 48 of sj would leave 47 here.
    for (const auto &field : fields)
        names.insert(field.name);
    QCOMPARE(names.size(), count);
}

void TestSchema::certificateFields()
{
    const FieldList fields = schema::证明字段();
    QCOMPARE(fields.first().name, u"出生证编号"_s);
    QCOMPARE(fields.at(3).name, u"出生时间"_s);
    QCOMPARE(fields.at(3).type, FieldType::DateTime);
    QCOMPARE(fields.at(19).name, u"出生地点分类"_s);
    QCOMPARE(fields.at(37).name, u"签发日期"_s);
    QCOMPARE(fields.at(37).type, FieldType::DateTime);
    QCOMPARE(fields.at(44).name, u"该记录操作员"_s);
    QCOMPARE(fields.at(45).name, u"是否作废"_s);
    QCOMPARE(fields.at(45).type, FieldType::Logical);
    QCOMPARE(fields.at(46).name, u"备注"_s);
    QCOMPARE(fields.at(46).width, 100);
    QCOMPARE(fields.last().name, u"胞胎"_s);
    // Indexes 3, 37, 45 and 46 are the exceptions looked at above. The other 44 of the 48 fields
    // must be text of width 20, so a new field of another type or width needs its index added to
    // the skip.
    for (int i = 0; i < fields.size(); ++i) {
        if (i == 3 || i == 37 || i == 45 || i == 46)
            continue;
        QCOMPARE(fields.at(i).type, FieldType::Text);
        QCOMPARE(fields.at(i).width, 20);
    }
    const QStringList templateNames = {u"性别"_s, u"省"_s,           u"市"_s,          u"县"_s,
                                       u"乡"_s,   u"出生地点分类"_s, u"接生机构名称"_s};
    const FieldList templateFields = schema::模板字段();
    // The loop runs over the layout's own size, so the number of template fields is held by
    // fieldCounts and not here.
    for (int i = 0; i < templateFields.size(); ++i) {
        QCOMPARE(templateFields.at(i).name, templateNames.at(i));
        QCOMPARE(templateFields.at(i).type, FieldType::Text);
        QCOMPARE(templateFields.at(i).width, 20);
    }
}

void TestSchema::usersFieldsHoldAHash()
{
    const FieldList fields = schema::用户字段();
    const QStringList names = {u"用户名"_s, u"密码"_s, u"密码提示问题"_s, u"密码回答问题"_s, u"类型"_s};
    // The password and the answer get 128 because they hold hashes. The other columns get 8, which
    // a first-run name such as 普通用户 just fills: four characters of two GBK bytes each.
    const QList<int> widths = {8, 128, 8, 128, 8};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields.at(i).name, names.at(i));
        QCOMPARE(fields.at(i).type, FieldType::Text);
        QCOMPARE(fields.at(i).width, widths.at(i));
    }
}

void TestSchema::settingsFields()
{
    const FieldList fields = schema::设置字段();
    const QStringList names = {u"横坐标"_s,   u"纵坐标"_s,   u"dyxz"_s,     u"标题"_s,     u"标题字号"_s, u"单位"_s,
                               u"单位字号"_s, u"标题字体"_s, u"单位字体"_s, u"报表字体"_s, u"报表字号"_s, u"yy"_s};
    // Columns outside this set must be text. That includes the two coordinates, which the
    // first-run settings accordingly give as the strings 220 and 240.
    const QSet<QString> integers = {u"dyxz"_s, u"标题字号"_s, u"单位字号"_s, u"报表字号"_s, u"yy"_s};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(fields.at(i).name, names.at(i));
        QCOMPARE(fields.at(i).type, integers.contains(names.at(i)) ? FieldType::Integer : FieldType::Text);
    }
}

void TestSchema::fieldsForAlias_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<FieldList>("expected");
    QTest::newRow("sj") << u"sj.kx"_s << schema::证明字段();
    // Query results (cx, cx1) and sj1 share the certificate layout, because their records are
    // copied from or stand in for those of sj. A folder in front of the name makes no difference.
    QTest::newRow("cx") << u"cx.kx"_s << schema::证明字段();
    QTest::newRow("cx1") << u"cx1.kx"_s << schema::证明字段();
    QTest::newRow("sj1 with folder") << u"back/sj1.kx"_s << schema::证明字段();
    QTest::newRow("mr") << u"mr.kx"_s << schema::模板字段();
    QTest::newRow("yh") << u"yh.kx"_s << schema::用户字段();
    QTest::newRow("id") << u"data/id.kx"_s << schema::设置字段();
    // A name without a layout gives an empty list. The comparing loop then runs zero times, and
    // the size check alone decides.
    QTest::newRow("unknown") << u"bbdy.kx"_s << FieldList();
}

void TestSchema::fieldsForAlias()
{
    QFETCH(QString, fileName);
    QFETCH(FieldList, expected);
    const FieldList fields = schema::fieldsFor(fileName);
    QCOMPARE(fields.size(), expected.size());
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields.at(i).name, expected.at(i).name);
    // The order of the list counts in this comparison. A file can have a layout without being a
    // standing one: cx.kx has fields but is not listed here.
    QCOMPARE(schema::standingFileNames(), (QStringList{u"sj.kx"_s, u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s}));
}

void TestSchema::firstRunRecordsMatchTheirFields_data()
{
    QTest::addColumn<FieldList>("fields");
    QTest::addColumn<QVariantList>("record");
    QTest::newRow("sj") << schema::证明字段() << schema::示范记录();
    QTest::newRow("mr") << schema::模板字段() << schema::首次模板记录();
    QTest::newRow("id") << schema::设置字段() << schema::首次设置记录();
    const QList<QVariantList> users = schema::首次用户记录(u"kite"_s);
    QTest::newRow("yh 1") << schema::用户字段() << users.at(0);
    QTest::newRow("yh 2") << schema::用户字段() << users.at(1);
}

void TestSchema::firstRunRecordsMatchTheirFields()
{
    QFETCH(FieldList, fields);
    QFETCH(QVariantList, record);
    // Must come before the loop: the record is read with the index of the field, and a shorter
    // record would be read past its end.
    QCOMPARE(record.size(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant &value = record.at(i);
        switch (fields.at(i).type) {
        case FieldType::Text:
            QCOMPARE(value.typeId(), QMetaType::QString);
            // checkFits answers with an empty text when the value fits the width. The failure
            // message is the field's name, as the row only says which file the record belongs to.
            QVERIFY2(store::gbk::checkFits(fields.at(i).name, value.toString(), fields.at(i).width).isEmpty(),
                     qPrintable(fields.at(i).name));
            break;
        case FieldType::DateTime:
            QCOMPARE(value.typeId(), QMetaType::QDateTime);
            // An unset date still has the type QDateTime, so the type check above would accept it.
            QVERIFY(!store::dates::isUnset(value.toDateTime()));
            break;
        case FieldType::Logical:
            QCOMPARE(value.typeId(), QMetaType::Bool);
            break;
        case FieldType::Integer:
            QCOMPARE(value.typeId(), QMetaType::Int);
            break;
        }
    }
}

void TestSchema::demonstrationRecord()
{
    const QVariantList record = schema::示范记录();
    QCOMPARE(record.at(0).toString(), u"20030917"_s);
    QCOMPARE(record.at(1).toString(), u"示范一"_s);
    QCOMPARE(record.at(3).toDateTime(), QDateTime(QDate(2003, 12, 13), QTime(21, 3)));
    QCOMPARE(record.at(24).toString(), u"123456789123456789"_s);
    QCOMPARE(record.at(36).toString(), u"样板市妇幼保健院"_s);
    // Issued a week after the birth, as a day (midnight).
    QCOMPARE(record.at(37).toDateTime(), QDateTime(QDate(2003, 12, 20), QTime(0, 0)));
    QCOMPARE(record.at(43).toString(), u"wh20031213"_s);
    QCOMPARE(record.at(44).toString(), u"超级用户"_s);
    QCOMPARE(record.at(45).toBool(), false);
    // A null and an empty QString compare equal, so this asks for no text and not for a particular
    // kind of empty value.
    QCOMPARE(record.at(46).toString(), QString());
    QCOMPARE(record.at(47).toString(), QString());
}

void TestSchema::firstRunSettings()
{
    QCOMPARE(schema::首次设置记录(),
             (QVariantList{u"220"_s, u"240"_s, 0, u"请在系统设置里设置"_s, 60, u"请在系统设置里设置"_s, 40, u"宋体"_s,
                           u"宋体"_s, u"宋体"_s, 40, 0}));
    QCOMPARE(schema::首次模板记录(),
             (QVariantList{u"男"_s, u"范例"_s, u"样例"_s, u"试点"_s, u"大大"_s, u"医院"_s, u"样例市试点卫生院"_s}));
}

void TestSchema::firstRunUsers()
{
    const QList<QVariantList> users = schema::首次用户记录(u"dove"_s);
    QCOMPARE(users.size(), 2);
    QCOMPARE(users.at(0).at(0).toString(), u"超级用户"_s);
    QCOMPARE(users.at(0).at(4).toString(), u"管理员"_s);
    QCOMPARE(users.at(1).at(0).toString(), u"普通用户"_s);
    QCOMPARE(users.at(1).at(4).toString(), u"普通用户"_s);
    for (const QVariantList &user : users) {
        QCOMPARE(user.at(2).toString(), u"dove"_s);
        // Columns 1 and 3 are the password and the answer, both hashed from the word passed in,
        // while column 2 keeps that word readable as the question. The wrong word is tried too,
        // since a check that accepts anything would pass the line before.
        for (int hashed : {1, 3}) {
            QVERIFY(store::passwords::isHash(user.at(hashed).toString()));
            QVERIFY(store::passwords::matches(u"dove"_s, user.at(hashed).toString()));
            QVERIFY(!store::passwords::matches(u"kite"_s, user.at(hashed).toString()));
        }
    }
    // Both users were given the same word, yet the stored texts must differ, so a hash may not
    // depend on the word alone.
    QVERIFY(users.at(0).at(1) != users.at(1).at(1));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
