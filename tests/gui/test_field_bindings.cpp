/*
 * Checks that a record's fields reach the form's controls when it is shown, and that the controls
 * give back the right values when it is saved. Each test builds its own FormViewFixture; most fill
 * the form with showRecord, inspect or change controls, then read the outcome through
 * savedForModify, valuesForModify or valuesForNew. Several show two records in a row, since the
 * second has to replace whatever the first left in buttons, boxes and lists.
 */
#include "form_view_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::certificateIndex;
using testing_support::certificateValues;
using testing_support::FormViewFixture;

// Qt Test runs these slots in the order declared. A slot ending in _data fills a table, and its
// namesake without the ending runs once for each row, so the two names must stay in step.
class TestFieldBindings : public QObject
{
    Q_OBJECT

private slots:
    void tableCoversEveryFieldInOrder();
    void radioGroupShowsStoredChoice_data();
    void radioGroupShowsStoredChoice();
    void pluralityOutsideTheListShowsOther_data();
    void pluralityOutsideTheListShowsOther();
    void birthplaceClass_data();
    void birthplaceClass();
    void birthTimeShowsEmptyWhenUnset();
    void issueDateShowsWithoutYearTest();
    void stateLineOfVoidedAndLiveRecords();
    void comboValueOutsideListSurvivesSave_data();
    void comboValueOutsideListSurvivesSave();
    void valuesForNewReadBackTheShownRecord();
    void valuesForModifyKeepOperator();
    void voidBoxIsWhatTheFormSaves_data();
    void voidBoxIsWhatTheFormSaves();
    void healthSavedFromClickedButton();
    void healthEmptyWhenNoButtonChecked();
    void datesParsedFromTypedText();
    void everyBoxShowsItsValueFromTheStart();
};

void TestFieldBindings::tableCoversEveryFieldInOrder()
{
    const store::FieldList fields = store::schema::证明字段();
    const QList<record_form::FieldBinding> &table = record_form::FieldBindings::table();
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps at(i)
    // below within range.
    QCOMPARE(table.size(), fields.size());
    FormViewFixture f;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Position matters as much as name: valuesForNew returns a plain list, and
        // certificateIndex gives a field's place in it.
        QCOMPARE(table.at(i).field, fields.at(i).name);
        // Every control the table names exists on the form.
        for (const QString &control : table.at(i).controls)
            QVERIFY2(f.view->findChild<QWidget *>(control), qPrintable(control));
    }
    // No record has been shown yet, and both lists still come back full. A field that a save
    // leaves alone keeps its place as an invalid QVariant.
    QCOMPARE(f.bindings.valuesForNew(u"甲"_s).size(), 48);
    QCOMPARE(f.bindings.valuesForModify().size(), 48);
}

// Each row names the whole button group, so the test can see that the other buttons are off. An
// empty value falls to the first button for sex, malformation and health. In planning, the
// unlisted 不详 falls to 否.
void TestFieldBindings::radioGroupShowsStoredChoice_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QStringList>("group");
    const QStringList sex{u"单选框1"_s, u"单选框2"_s};
    const QStringList malformation{u"有"_s, u"无"_s};
    const QStringList health{u"单选框3"_s, u"单选框4"_s, u"单选框5"_s};
    const QStringList planning{u"是"_s, u"否"_s};
    QTest::newRow("sex 女") << u"性别"_s << u"女"_s << u"单选框2"_s << sex;
    QTest::newRow("sex 男") << u"性别"_s << u"男"_s << u"单选框1"_s << sex;
    QTest::newRow("sex empty") << u"性别"_s << QString() << u"单选框1"_s << sex;
    QTest::newRow("malformation 无") << u"畸形"_s << u"无"_s << u"无"_s << malformation;
    QTest::newRow("malformation empty") << u"畸形"_s << QString() << u"有"_s << malformation;
    QTest::newRow("health 一般") << u"健康状况"_s << u"一般"_s << u"单选框4"_s << health;
    QTest::newRow("health 差") << u"健康状况"_s << u"差"_s << u"单选框5"_s << health;
    QTest::newRow("health empty") << u"健康状况"_s << QString() << u"单选框3"_s << health;
    QTest::newRow("planning 是") << u"计划生育"_s << u"是"_s << u"是"_s << planning;
    QTest::newRow("planning other") << u"计划生育"_s << u"不详"_s << u"否"_s << planning;
}

void TestFieldBindings::radioGroupShowsStoredChoice()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    QFETCH(QStringList, group);
    FormViewFixture f;
    // The record shown before checks a different button of every group.
    f.showRecord({{u"性别"_s, u"女"_s}, {u"畸形"_s, u"无"_s}, {u"健康状况"_s, u"差"_s}, {u"计划生育"_s, u"是"_s}});
    // In the empty and 不详 rows the expected button differs from the one the earlier record
    // checked. For an empty sex, 单选框2 is on first and must give way to 单选框1.
    f.showRecord({{field, stored}});
    for (const QString &button : group)
        QCOMPARE(f.view->radio(button)->isChecked(), button == checked);
}

void TestFieldBindings::pluralityOutsideTheListShowsOther_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << u"四胞胎"_s;
}

// This list is closed: a value it lacks is shown and saved as 其它, so 四胞胎 is not kept. The count of
// 4 shows that no item was added for it. The boxes in comboValueOutsideListSurvivesSave behave
// differently.
void TestFieldBindings::pluralityOutsideTheListShowsOther()
{
    QFETCH(QString, stored);
    FormViewFixture f;
    f.showRecord({{u"胞胎"_s, u"双胎"_s}});
    f.showRecord({{u"胞胎"_s, stored}});
    QComboBox *box = f.view->combo(u"胞胎"_s);
    QCOMPARE(box->currentText(), u"其它"_s);
    QCOMPARE(box->count(), 4);
    QCOMPARE(f.savedForModify(u"胞胎"_s).toString(), u"其它"_s);
}

// Three classes have a button of their own and hide the text box. The remaining rows, 城关镇卫生院 and
// the empty value among them, check 单选框9 and show the box.
void TestFieldBindings::birthplaceClass_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("boxVisible");
    QTest::newRow("hospital") << u"医院"_s << u"单选框6"_s << false;
    QTest::newRow("maternity") << u"妇幼保健院"_s << u"单选框7"_s << false;
    QTest::newRow("home") << u"家庭"_s << u"单选框8"_s << false;
    QTest::newRow("clinic") << u"城关镇卫生院"_s << u"单选框9"_s << true;
    QTest::newRow("other itself") << u"其它"_s << u"单选框9"_s << true;
    QTest::newRow("empty") << QString() << u"单选框9"_s << true;
}

void TestFieldBindings::birthplaceClass()
{
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    QFETCH(bool, boxVisible);
    FormViewFixture f;
    // A place with no button of its own comes first, so the first three rows also prove that the
    // box is hidden again.
    f.showRecord({{u"出生地点分类"_s, u"乡卫生所"_s}});
    f.showRecord({{u"出生地点分类"_s, stored}});
    for (const QString &button : {u"单选框6"_s, u"单选框7"_s, u"单选框8"_s, u"单选框9"_s})
        QCOMPARE(f.view->radio(button)->isChecked(), button == checked);
    QLineEdit *box = f.view->edit(u"出生地点分类"_s);
    QCOMPARE(!box->isHidden(), boxVisible);
    // The box carries the stored text even while hidden: 医院 checks 单选框6, sits unseen in the box
    // and is saved unchanged.
    QCOMPARE(box->text(), stored);
    QCOMPARE(f.savedForModify(u"出生地点分类"_s).toString(), stored);
}

void TestFieldBindings::birthTimeShowsEmptyWhenUnset()
{
    FormViewFixture f;
    f.showRecord();
    QCOMPARE(f.view->edit(u"出生时间"_s)->text(), u"2003年12月13日21时3分"_s);
    f.showRecord({{u"出生时间"_s, QVariant()}});
    QCOMPARE(f.view->edit(u"出生时间"_s)->text(), QString());
    // Saved unchanged, the time stays unset.
    QVERIFY(store::dates::isUnset(f.savedForModify(u"出生时间"_s).toDateTime()));
}

// Unlike the birth time, an unset issue date does not leave its box empty. It is printed as a date
// whose text begins with 18, and saving that still counts as unset.
void TestFieldBindings::issueDateShowsWithoutYearTest()
{
    FormViewFixture f;
    f.showRecord({{u"签发日期"_s, QDateTime(QDate(2004, 1, 2), QTime(0, 0))}});
    QCOMPARE(f.view->edit(u"签发日期"_s)->text(), u"2004年1月2日"_s);
    f.showRecord({{u"签发日期"_s, QVariant()}});
    QVERIFY(f.view->edit(u"签发日期"_s)->text().startsWith(u"18"_s));
    QVERIFY(store::dates::isUnset(f.savedForModify(u"签发日期"_s).toDateTime()));
}

void TestFieldBindings::stateLineOfVoidedAndLiveRecords()
{
    FormViewFixture f;
    // Ticked before any record is shown, so the last check proves that showing a live record
    // clears the tick.
    f.view->选择框1->setChecked(true);
    f.showRecord({{u"该记录操作员"_s, u"张三"_s}, {u"是否作废"_s, true}});
    QCOMPARE(f.view->标签1->text(), u"该记录操作员：张三　该记录已作废！"_s);
    QVERIFY(f.view->选择框1->isHidden());

    f.showRecord({{u"该记录操作员"_s, u"李四"_s}, {u"是否作废"_s, false}});
    QCOMPARE(f.view->标签1->text(), u"该记录操作员：李四"_s);
    QVERIFY(!f.view->选择框1->isHidden());
    QVERIFY(!f.view->选择框1->isChecked());
}

// Field and control are separate columns because some boxes are not named after their field: 胎方位
// is shown in 组合框1. In each row, listed is one of the box's fixed items and stored is not.
void TestFieldBindings::comboValueOutsideListSurvivesSave_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listed");
    QTest::newRow("blood group") << u"血型"_s << u"血型"_s << u"RH阴性"_s << u"B型"_s;
    QTest::newRow("presentation") << u"胎方位"_s << u"组合框1"_s << u"足"_s << u"臀"_s;
    QTest::newRow("complication") << u"产时并发症"_s << u"组合框2"_s << u"羊水栓塞"_s << u"滞产"_s;
    QTest::newRow("mother education") << u"母亲文化程度"_s << u"组合框3"_s << u"研究生"_s << u"初中"_s;
    QTest::newRow("father education") << u"父亲文化程度"_s << u"组合框4"_s << u"中专"_s << u"小学"_s;
    QTest::newRow("delivery") << u"分娩方式"_s << u"分娩方式"_s << u"水中分娩"_s << u"胎吸"_s;
    QTest::newRow("empty") << u"血型"_s << u"血型"_s << QString() << u"AB型"_s;
}

void TestFieldBindings::comboValueOutsideListSurvivesSave()
{
    QFETCH(QString, field);
    QFETCH(QString, control);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    FormViewFixture f;
    QComboBox *box = f.view->combo(control);
    const int fixed = box->count();

    f.showRecord({{field, listed}});
    QCOMPARE(box->currentText(), listed);
    f.showRecord({{field, stored}});
    // The boxes cannot be edited, so a text such as RH阴性 can only appear as an item, which has to
    // join the list while this record is shown.
    QCOMPARE(box->currentText(), stored);
    QCOMPARE(f.savedForModify(field).toString(), stored);
    QCOMPARE(f.bindings.valuesForNew(u"甲"_s).at(certificateIndex(field)).toString(), stored);

    // The next record's list holds only the fixed items again.
    f.showRecord({{field, listed}});
    QCOMPARE(box->count(), fixed);
    QCOMPARE(box->findText(stored), -1);
    QCOMPARE(f.savedForModify(field).toString(), listed);
}

// A new record takes its operator from the argument: 别人 was shown, 王五 is expected. The other
// fields must read back as the form shows them.
void TestFieldBindings::valuesForNewReadBackTheShownRecord()
{
    FormViewFixture f;
    f.showRecord({{u"该记录操作员"_s, u"别人"_s}, {u"备注"_s, u"早产"_s}});
    const QVariantList values = f.bindings.valuesForNew(u"王五"_s);
    // The demonstration record's empty 胞胎 shows, and so saves, as "其它".
    const QVariantList expected = certificateValues(
        {{u"该记录操作员"_s, u"王五"_s}, {u"备注"_s, u"早产"_s}, {u"是否作废"_s, false}, {u"胞胎"_s, u"其它"_s}});
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).type == store::FieldType::DateTime)
            QCOMPARE(values.at(i).toDateTime(), expected.at(i).toDateTime());
        else if (fields.at(i).type == store::FieldType::Logical)
            QCOMPARE(values.at(i).toBool(), expected.at(i).toBool());
        else
            QCOMPARE(values.at(i).toString(), expected.at(i).toString());
    }
    // The tick is read at the time of the call, so no record has to be shown again before it
    // counts.
    f.view->选择框1->setChecked(true);
    QCOMPARE(f.bindings.valuesForNew(u"王五"_s).at(certificateIndex(u"是否作废"_s)).toBool(), true);
}

void TestFieldBindings::valuesForModifyKeepOperator()
{
    FormViewFixture f;
    f.showRecord({{u"该记录操作员"_s, u"别人"_s}});
    const QVariant kept = f.savedForModify(u"该记录操作员"_s);
    // An invalid QVariant in this list means that the field is left alone. The write below proves
    // it, since the file still holds 别人 afterwards.
    QVERIFY(!kept.isValid());
    QVERIFY(f.context.engine.file(u"sj"_s).write(f.bindings.valuesForModify()));
    QCOMPARE(f.context.engine.file(u"sj"_s).readText(u"该记录操作员"_s), u"别人"_s);
}

void TestFieldBindings::voidBoxIsWhatTheFormSaves_data()
{
    QTest::addColumn<bool>("storedVoided");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("saved");
    QTest::newRow("live, unticked") << false << false << false;
    QTest::newRow("live, ticked") << false << true << true;
    // The box is all the form says; keeping a voided record voided is the register's rule.
    QTest::newRow("voided, box hidden") << true << false << false;
}

// Checks the value handed over, then the value in the file after write. In the third row the
// stored true turns into false, because the box is unticked for a voided record and its state is
// written as it stands.
void TestFieldBindings::voidBoxIsWhatTheFormSaves()
{
    QFETCH(bool, storedVoided);
    QFETCH(bool, ticked);
    QFETCH(bool, saved);
    FormViewFixture f;
    f.showRecord({{u"是否作废"_s, storedVoided}});
    if (ticked)
        f.view->选择框1->setChecked(true);
    QCOMPARE(f.savedForModify(u"是否作废"_s).toBool(), saved);
    QVERIFY(f.context.engine.file(u"sj"_s).write(f.bindings.valuesForModify()));
    QCOMPARE(f.context.engine.file(u"sj"_s).readLogical(u"是否作废"_s), saved);
}

void TestFieldBindings::healthSavedFromClickedButton()
{
    FormViewFixture f;
    f.showRecord({{u"健康状况"_s, u"良好"_s}});
    QTest::mouseClick(f.view->radio(u"单选框4"_s), Qt::LeftButton);
    QVERIFY(f.view->radio(u"单选框4"_s)->isChecked());
    QVERIFY(!f.view->radio(u"单选框3"_s)->isChecked());
    QCOMPARE(f.savedForModify(u"健康状况"_s).toString(), u"一般"_s);
    // Clicking the checked button keeps it checked.
    QTest::mouseClick(f.view->radio(u"单选框4"_s), Qt::LeftButton);
    QCOMPARE(f.savedForModify(u"健康状况"_s).toString(), u"一般"_s);
}

// No record is shown here. Health has three buttons and saves an empty text if none is checked,
// while the two-button groups come out as their second answer: 女, 无 and 否.
void TestFieldBindings::healthEmptyWhenNoButtonChecked()
{
    FormViewFixture f;
    QCOMPARE(f.savedForModify(u"健康状况"_s).toString(), QString());
    QCOMPARE(f.savedForModify(u"性别"_s).toString(), u"女"_s);
    QCOMPARE(f.savedForModify(u"畸形"_s).toString(), u"无"_s);
    QCOMPARE(f.savedForModify(u"计划生育"_s).toString(), u"否"_s);
}

void TestFieldBindings::datesParsedFromTypedText()
{
    FormViewFixture f;
    f.showRecord();
    f.view->edit(u"出生时间"_s)->setText(u"2005年3月5日7时30分"_s);
    f.view->edit(u"签发日期"_s)->setText(u"2005年3月6日"_s);
    QCOMPARE(f.savedForModify(u"出生时间"_s).toDateTime(), QDateTime(QDate(2005, 3, 5), QTime(7, 30)));
    QCOMPARE(f.savedForModify(u"签发日期"_s).toDateTime(), QDateTime(QDate(2005, 3, 6), QTime(0, 0)));
    // Text that is no date saves as unset; the time typed before it is not kept.
    f.view->edit(u"出生时间"_s)->setText(u"不详"_s);
    QVERIFY(store::dates::isUnset(f.savedForModify(u"出生时间"_s).toDateTime()));
}

void TestFieldBindings::everyBoxShowsItsValueFromTheStart()
{
    FormViewFixture f;
    // Every text field as wide as it can be: most are wider than their box.
    QVariantMap full;
    // Only text fields are replaced; other types keep the demonstration values. A width of 20
    // gives twenty nines in a digits field and ten 汉 elsewhere, each 汉 using up two places.
    for (const store::字段定义 &field : store::schema::证明字段()) {
        if (field.type != store::FieldType::Text)
            continue;
        const auto *binding = record_form::FieldBindings::forField(field.name);
        const bool digits = binding && binding->input == record_form::FieldBinding::Input::Digits;
        full.insert(field.name, digits ? QString(field.width, u'9') : QString(field.width / 2, u'汉'));
    }
    f.showRecord(full);
    // The clerk has been in a box, then the record is shown again.
    QLineEdit *work = f.view->edit(u"母亲工作单位"_s);
    work->setFocus();
    // The cursor goes to the end, which scrolls a long text so that its beginning is out of sight.
    // Showing the record again has to undo that.
    work->end(false);
    f.showRecord(full);
    for (QLineEdit *box : f.view->edits()) {
        QVERIFY2(!box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY2(box->cursorPosition() == 0, qPrintable(box->objectName()));
    }
    // Guards the test itself: if this text fitted its box, the cursor check would say nothing
    // about scrolling.
    QVERIFY(work->fontMetrics().horizontalAdvance(work->text()) > work->width());
}

QTEST_MAIN(TestFieldBindings)
#include "test_field_bindings.moc"
