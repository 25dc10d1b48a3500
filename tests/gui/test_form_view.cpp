/*
 * Checks the entry form as its user meets it: where the parts lie, what they are called and say,
 * and how Tab and mouse clicks move through them. Tests of names, places and lists build a bare
 * RecordFormView and read it without showing it. Tests of overlap, focus and selection go through
 * ShownView, which first opens the form in an active window. The fonts are set once in
 * initTestCase, which Qt Test calls before the other tests, because text widths depend on them.
 */
#include "app/fonts.h"
#include "record_form/record_form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using record_form::RecordFormView;

class TestFormView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupBoxesAtTheirPlaces();
    void everyControlByName();
    void labelsAndUnits();
    void comboItemsInOrder_data();
    void comboItemsInOrder();
    void recordList();
    void nothingOverlapsOrIsClipped();
    void tabOrderFollowsTheForm();
    void birthplaceButtonsAreNoTabStops();
    void tabIntoBoxSelectsItsText_data();
    void tabIntoBoxSelectsItsText();
    void clickIntoBoxSelectsItsText();
    void clickIntoOtherBoxPlacesCursor();
};

namespace {

// The object names of the 35 text boxes. everyControlByName compares the count and then looks up
// each name, so a box missing from the form and one missing here both fail. The order carries no
// meaning.
QStringList editNames()
{
    return {u"出生编号"_s,     u"新生儿姓名"_s, u"出生时间"_s, u"出生孕周"_s,     u"畸形种类"_s, u"体重"_s,
            u"身长"_s,         u"省"_s,         u"市"_s,       u"县"_s,           u"乡"_s,       u"出生地点分类"_s,
            u"父亲姓名"_s,     u"父亲年龄"_s,   u"父亲国籍"_s, u"父亲民族"_s,     u"父亲职业"_s, u"父亲工作单位"_s,
            u"父亲身份证"_s,   u"母亲姓名"_s,   u"母亲年龄"_s, u"母亲国籍"_s,     u"母亲民族"_s, u"母亲职业"_s,
            u"母亲工作单位"_s, u"母亲身份证"_s, u"孕次"_s,     u"产次"_s,         u"出生医院"_s, u"户籍地址"_s,
            u"家庭住址"_s,     u"出生证编号"_s, u"备注"_s,     u"接生机构名称"_s, u"签发日期"_s};
}

// Collects the text of every label below root, at any depth. Repeated texts are kept, because
// labelsAndUnits counts them.
QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Opens the form at 696 by 521 and waits until the window is active, since a widget has no
// keyboard focus in an inactive one. The view is a child of the window, which deletes it, so
// window has to be declared before view.
struct ShownView
{
    QWidget window;
    RecordFormView *view = new RecordFormView(&window);

    ShownView()
    {
        window.resize(696, 521);
        view->setGeometry(0, 0, 696, 521);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

void TestFormView::initTestCase()
{
    // Measure with the faces the program uses.
    app::设置中文字体();
}

void TestFormView::groupBoxesAtTheirPlaces()
{
    RecordFormView view;
    // Each rectangle is x, y, width and height within the view. The four boxes on the left end at
    // 4 + 536 = 540 and the list starts at 543. The view is never shown here, so these places have
    // to be set by the time the constructor returns.
    QCOMPARE(view.groupBox(u"新生儿情况"_s)->geometry(), QRect(4, 0, 536, 176));
    QCOMPARE(view.groupBox(u"家庭情况"_s)->geometry(), QRect(4, 178, 536, 190));
    QCOMPARE(view.groupBox(u"备注"_s)->geometry(), QRect(4, 368, 536, 35));
    QCOMPARE(view.groupBox(u"发证机构"_s)->geometry(), QRect(4, 405, 536, 40));
    QCOMPARE(view.groupBox(u"记录列表"_s)->geometry(), QRect(543, 1, 143, 443));
    for (const QString &title : {u"新生儿情况"_s, u"家庭情况"_s, u"备注"_s, u"发证机构"_s, u"记录列表"_s})
        QCOMPARE(view.groupBox(title)->title(), title);
    QCOMPARE(view.font().pointSize(), 9);
}

void TestFormView::everyControlByName()
{
    RecordFormView view;
    QCOMPARE(view.edits().size(), editNames().size());
    for (const QString &name : editNames()) {
        QVERIFY2(view.edit(name), qPrintable(name));
        QCOMPARE(view.edit(name)->objectName(), name);
    }
    const QList<std::pair<QString, QString>> radios = {{u"单选框1"_s, u"男"_s},
                                                       {u"单选框2"_s, u"女"_s},
                                                       {u"有"_s, u"有"_s},
                                                       {u"无"_s, u"无"_s},
                                                       {u"单选框3"_s, u"良好"_s},
                                                       {u"单选框4"_s, u"一般"_s},
                                                       {u"单选框5"_s, u"差"_s},
                                                       {u"是"_s, u"是"_s},
                                                       {u"否"_s, u"否"_s},
                                                       {u"单选框6"_s, u"医院"_s},
                                                       {u"单选框7"_s, u"妇幼保健院"_s},
                                                       {u"单选框8"_s, u"家庭"_s},
                                                       {u"单选框9"_s, u"其它"_s}};
    QCOMPARE(view.radios().size(), radios.size());
    for (const auto &[name, caption] : radios) {
        QVERIFY2(view.radio(name), qPrintable(name));
        QCOMPARE(view.radio(name)->text(), caption);
        // The object name has to lead to the same button, since controls are also looked up by
        // name with findChild.
        QCOMPARE(view.findChild<QRadioButton *>(name), view.radio(name));
    }
    QCOMPARE(view.combos().size(), 7);
    QCOMPARE(view.标签1->objectName(), u"标签1"_s);
    QCOMPARE(view.选择框1->objectName(), u"选择框1"_s);
    QCOMPARE(view.选择框1->text(), u"该记录作废"_s);
    QCOMPARE(view.提示3->objectName(), u"提示3"_s);
    QCOMPARE(view.超级列表框1->objectName(), u"超级列表框1"_s);
    QVERIFY(view.findChild<QLineEdit *>(u"母亲身份证"_s));
}

void TestFormView::labelsAndUnits()
{
    RecordFormView view;
    // Texts must match in full, including the wide spaces at the front of some labels. A label
    // that is not in the expected list does not fail the test.
    const QStringList texts = labelTexts(&view);
    const QStringList expected = {u"出生编号："_s,
                                  u"　新生儿姓名："_s,
                                  u"性别："_s,
                                  u"出生时间："_s,
                                  u"　　出生孕周："_s,
                                  u"周"_s,
                                  u"畸形："_s,
                                  u"畸形种类："_s,
                                  u"血型："_s,
                                  u"　　健康状况："_s,
                                  u"体重："_s,
                                  u"克"_s,
                                  u"身长："_s,
                                  u"公分"_s,
                                  u"胎方位："_s,
                                  u"出生地："_s,
                                  u"省"_s,
                                  u"市"_s,
                                  u"县（区）"_s,
                                  u"乡(镇)"_s,
                                  u"出生地点分类："_s,
                                  u"父亲姓名："_s,
                                  u"母亲姓名："_s,
                                  u"年龄："_s,
                                  u"岁"_s,
                                  u"国籍："_s,
                                  u"民族："_s,
                                  u"职业："_s,
                                  u"工作单位："_s,
                                  u"身份证号："_s,
                                  u"文化程度："_s,
                                  u"计划生育："_s,
                                  u"孕次："_s,
                                  u"产次："_s,
                                  u"分娩方式："_s,
                                  u"胞胎："_s,
                                  u"产时并发症："_s,
                                  u"出生医院："_s,
                                  u"户籍地址："_s,
                                  u"家庭住址："_s,
                                  u"出生证明编号："_s,
                                  u"接生机构名称："_s,
                                  u"签发日期："_s};
    for (const QString &text : expected)
        QVERIFY2(texts.contains(text), qPrintable(text));
    // Father's and mother's rows each carry their own labels.
    QCOMPARE(texts.count(u"年龄："_s), 2);
    QCOMPARE(texts.count(u"身份证号："_s), 2);
    QCOMPARE(texts.count(u"文化程度："_s), 2);
}

void TestFormView::comboItemsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    // 组合框3 and 组合框4 offer the same list, one for the mother's education and one for the father's.
    const QStringList education{u"大学"_s, u"高中"_s, u"初中"_s, u"小学"_s, u"文盲"_s, u"其它"_s};
    QTest::newRow("血型") << u"血型"_s << QStringList{u"A型"_s, u"B型"_s, u"C型"_s, u"AB型"_s, u"O型"_s};
    QTest::newRow("组合框1") << u"组合框1"_s << QStringList{u"头"_s, u"臀"_s, u"横"_s};
    // The last item is 其他 here and in 组合框2, but 其它 in 胞胎 and the education lists. The spelling is
    // compared, so the two must not be evened out.
    QTest::newRow("分娩方式") << u"分娩方式"_s << QStringList{u"自然"_s, u"臀助产"_s, u"臀牵引"_s, u"胎吸"_s,
                                                              u"产钳"_s, u"剖腹产"_s, u"其他"_s};
    QTest::newRow("组合框2") << u"组合框2"_s << QStringList{u"无"_s,       u"子痫"_s,     u"产后出血"_s, u"滞产"_s,
                                                            u"胎盘滞留"_s, u"子宫破裂"_s, u"胎膜早破"_s, u"其他"_s};
    QTest::newRow("胞胎") << u"胞胎"_s << QStringList{u"单胎"_s, u"双胎"_s, u"多胎"_s, u"其它"_s};
    QTest::newRow("组合框3") << u"组合框3"_s << education;
    QTest::newRow("组合框4") << u"组合框4"_s << education;
}

void TestFormView::comboItemsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    RecordFormView view;
    QComboBox *box = view.combo(name);
    QVERIFY(box);
    QVERIFY(!box->isEditable());
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    QCOMPARE(shown, items);
    QCOMPARE(box->currentIndex(), 0);
}

void TestFormView::recordList()
{
    RecordFormView view;
    QTreeView *list = view.超级列表框1;
    QVERIFY(!list->rootIsDecorated());
    // With equal row heights the tree view need not measure each row, which matters for a long
    // list.
    QVERIFY(list->uniformRowHeights());
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->parentWidget(), view.groupBox(u"记录列表"_s));
    QCOMPARE(view.提示3->parentWidget(), view.groupBox(u"记录列表"_s));
}

void TestFormView::nothingOverlapsOrIsClipped()
{
    ShownView shown;
    RecordFormView *view = shown.view;
    // A voided record's line is the longest; its check box is hidden then.
    view->标签1->setText(u"该记录操作员：管理员甲　该记录已作废！"_s);
    view->选择框1->hide();
    QCoreApplication::processEvents();
    // Shown by hand because some birthplaces hide it, and hidden controls are left out below. Its
    // space has to be free as well.
    view->edit(u"出生地点分类"_s)->show();
    // Combo boxes and scrolling lists contain widgets of their own, such as the list's header.
    // These lie inside their owner by nature, so the walk up the parents leaves them out.
    auto isPartOfAnotherControl = [view](QWidget *w) {
        for (QWidget *p = w->parentWidget(); p && p != view; p = p->parentWidget()) {
            if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractScrollArea *>(p))
                return true;
        }
        return false;
    };
    QList<QWidget *> controls;
    for (QWidget *w : view->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
                             qobject_cast<QTreeView *>(w);
        if (control && w->isVisible() && !isPartOfAnotherControl(w))
            controls.append(w);
    }
    // Guards against an empty search: with few or no controls found, the loops below would pass
    // without checking much.
    QVERIFY(controls.size() > 90);
    // A widget's position is relative to its parent, and the controls sit in different group
    // boxes, so all are converted to the view's coordinates before they are compared.
    auto rectOf = [view](QWidget *w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
    // Finds the nearest group box above a control. Null means that the control stands outside all
    // of them, which fails the test.
    auto boxOf = [](QWidget *w) {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto *box = qobject_cast<QGroupBox *>(p))
                return box;
        }
        return static_cast<QGroupBox *>(nullptr);
    };
    for (QWidget *w : controls) {
        QGroupBox *box = boxOf(w);
        QVERIFY2(box, qPrintable(w->objectName()));
        // Keeps two pixels clear at the left, right and bottom. The box 新生儿情况, at (4, 0) with size
        // 536 by 176, leaves the area at (6, 0) with size 532 by 174.
        const QRect inside = rectOf(box).adjusted(2, 0, -2, -2);
        QVERIFY2(inside.contains(rectOf(w)), qPrintable(w->objectName() + u' ' + w->property("text").toString()));
        // Texts are shown whole.
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->property("text").toString()));
        for (QWidget *other : controls) {
            if (other != w && !other->isAncestorOf(w) && !w->isAncestorOf(other))
                QVERIFY2(!rectOf(w).intersects(rectOf(other)),
                         qPrintable(w->objectName() + w->property("text").toString() + u" / "_s + other->objectName() +
                                    other->property("text").toString()));
        }
    }
    // The longest usual birth time fits its box.
    QLineEdit *time = view->edit(u"出生时间"_s);
    // The 10 pixels are room kept beyond the bare width of the text.
    QVERIFY(time->fontMetrics().horizontalAdvance(u"2003年12月13日21时33分"_s) + 10 <= time->width());
    QLineEdit *id = view->edit(u"母亲身份证"_s);
    QVERIFY(id->fontMetrics().horizontalAdvance(u"110101200312130000"_s) + 10 <= id->width());
}

// Walks the real focus chain with the Tab key and compares it with the list that tabOrder gives.
// With 51 names and the first one focused by hand, it takes 50 key presses.
void TestFormView::tabOrderFollowsTheForm()
{
    ShownView shown;
    RecordFormView *view = shown.view;
    // Tab passes over hidden widgets, so the box must be on screen to come second in the walk.
    view->edit(u"出生地点分类"_s)->show();
    view->edit(u"出生编号"_s)->setFocus();
    QStringList visited{view->focusWidget()->objectName()};
    for (qsizetype i = 1; i < RecordFormView::tabOrder().size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, RecordFormView::tabOrder());
    QCOMPARE(visited.at(0), u"出生编号"_s);
    QCOMPARE(visited.at(1), u"出生地点分类"_s);
    // Where two controls share a position, the first named comes first.
    QCOMPARE(visited.indexOf(u"胞胎"_s) + 1, visited.indexOf(u"分娩方式"_s));
    QCOMPARE(visited.indexOf(u"备注"_s) + 1, visited.indexOf(u"接生机构名称"_s));
    QCOMPARE(visited.size(), 51);
    QCOMPARE(visited.last(), u"签发日期"_s);
}

// Tab passes over these four buttons, and their names must stay out of tabOrder, or the walk in
// tabOrderFollowsTheForm would no longer match. 单选框2 shows that another button does accept Tab.
void TestFormView::birthplaceButtonsAreNoTabStops()
{
    RecordFormView view;
    for (const QString &name : {u"单选框6"_s, u"单选框7"_s, u"单选框8"_s, u"单选框9"_s}) {
        QVERIFY(!(view.radio(name)->focusPolicy() & Qt::TabFocus));
        QVERIFY(!RecordFormView::tabOrder().contains(name));
    }
    QVERIFY(view.radio(u"单选框2"_s)->focusPolicy() & Qt::TabFocus);
}

void TestFormView::tabIntoBoxSelectsItsText_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("出生编号 from 签发日期") << u"签发日期"_s << u"出生编号"_s << false;
    QTest::newRow("省 from 组合框1") << u"组合框1"_s << u"省"_s << false;
    QTest::newRow("签发日期 from 接生机构名称") << u"接生机构名称"_s << u"签发日期"_s << false;
    QTest::newRow("母亲国籍 back from 母亲民族") << u"母亲民族"_s << u"母亲国籍"_s << true;
}

void TestFormView::tabIntoBoxSelectsItsText()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, backwards);
    ShownView shown;
    RecordFormView *view = shown.view;
    QLineEdit *target = view->edit(to);
    target->setText(u"20030917"_s);
    // Placing the cursor leaves nothing selected, so a full selection at the end can only come
    // from entering the box.
    target->setCursorPosition(2);
    QWidget *start = view->findChild<QWidget *>(from);
    // 签发日期 wraps round to the list and the check box before reaching the form's start again.
    start->setFocus();
    // Stops as soon as the target has the focus. Four presses are the limit, so a broken chain
    // ends in a failed check and not in an endless loop.
    for (int i = 0; i < 4 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->selectedText(), u"20030917"_s);
}

void TestFormView::clickIntoBoxSelectsItsText()
{
    ShownView shown;
    QLineEdit *box = shown.view->edit(u"母亲民族"_s);
    box->setText(u"汉族"_s);
    // The focus starts elsewhere, so the click below is what brings it into the box.
    shown.view->edit(u"母亲姓名"_s)->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), u"汉族"_s);
    // A second click, in the box that has the focus already, places the cursor as usual.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(!box->hasSelectedText());
}

// Selecting on a click is not common to all boxes: 母亲民族 does it, 母亲姓名 does not. Here the click
// gives the focus and places the cursor, so a change that selects the text in every clicked box
// would fail this test.
void TestFormView::clickIntoOtherBoxPlacesCursor()
{
    ShownView shown;
    QLineEdit *box = shown.view->edit(u"母亲姓名"_s);
    box->setText(u"某某"_s);
    shown.view->edit(u"母亲民族"_s)->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QVERIFY(box->hasFocus());
    QVERIFY(!box->hasSelectedText());
}

// The macro supplies main with the QApplication that widgets need. The .moc file has to be
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFormView)
#include "test_form_view.moc"
