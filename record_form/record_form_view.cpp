/*
 * Builds the form's controls in code, places them in fixed group boxes and registers them by name
 * for the rest of the program to look up. Five build functions each make one group box, and the
 * small Row helper lays out its lines from left to right through chained calls. The make functions
 * create a control, give it its object name and enter it in a map and a list. Radio groups,
 * keyboard order and select-on-focus fetch controls by name, so they can be set up only after the
 * rows that hold those controls exist. No record data is read or written here.
 */
#include "record_form/record_form_view.h"

#include "platform/form_group_box.h"
#include "record_form/form_radio_button.h"
#include "record_form/select_all_on_focus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace record_form {

namespace {

// Every control of a row is this tall: the form's rows are packed into the
// fixed group boxes, tighter than the style's preferred edit height.
constexpr int rowHeight = 22;
// The wide group boxes are 536 wide: a margin of 8 plus 520 leaves another 8 free on the right.
constexpr int rowWidth = 520;
constexpr int leftMargin = 8;
constexpr int firstLabelWidth = 60; // the four-character labels that open most rows
constexpr int gap = 6;              // between one labelled control and the next label

// Shared by 组合框3 and 组合框4, so both parents offer the same choices in the same order.
const QStringList 文化程度 = {u"大学"_s, u"高中"_s, u"初中"_s, u"小学"_s, u"文盲"_s, u"其它"_s};

} // namespace

// One line of labelled controls inside a group box.
class RecordFormView::Row
{
public:
    // A Row is used as a temporary and is gone at the end of its statement. The line's widget and
    // layout survive it because the widget is a child of the group box.
    Row(RecordFormView &view, QGroupBox *box, int x, int y, int width) : m_view(view), m_row(new QWidget(box))
    {
        m_row->setGeometry(x, y, width, rowHeight);
        m_layout = new QHBoxLayout(m_row);
        m_layout->setContentsMargins(0, 0, 0, 0);
        // With no automatic spacing, the distances come from the calls below, which lets a unit
        // sit closer to its box than the next label does.
        m_layout->setSpacing(0);
    }

    // The label that opens a row, right-aligned so the colons line up.
    Row &first(const QString &text)
    {
        QLabel *label = add(new QLabel(text, m_row));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A minimum and not a fixed width, so a longer text widens the label instead of being cut
        // off.
        label->setMinimumWidth(firstLabelWidth);
        return *this;
    }
    Row &label(const QString &text)
    {
        // A label that opens the row gets no gap and starts at the left edge, as 出生地点分类 does.
        if (m_layout->count() > 0)
            m_layout->addSpacing(gap);
        add(new QLabel(text, m_row));
        return *this;
    }
    Row &unit(const QString &text)
    {
        // A unit belongs to the control before it, hence 2 pixels here and not the 6 of gap.
        m_layout->addSpacing(2);
        add(new QLabel(text, m_row));
        return *this;
    }
    // Without a width the box takes the free space of the row. Such rows do not end in stretch(),
    // which would claim a share of that space.
    Row &edit(const QString &name, int width = 0)
    {
        QLineEdit *box = add(m_view.makeEdit(m_row, name));
        size(box, width);
        return *this;
    }
    Row &radio(const QString &name, const QString &caption)
    {
        add(m_view.makeRadio(m_row, name, caption));
        m_layout->addSpacing(2);
        return *this;
    }
    Row &combo(const QString &name, int width)
    {
        size(add(m_view.makeCombo(m_row, name)), width);
        return *this;
    }
    Row &space(int width)
    {
        m_layout->addSpacing(width);
        return *this;
    }
    Row &stretch()
    {
        m_layout->addStretch(1);
        return *this;
    }

private:
    // Returns the widget with its own type, so a caller can go on setting it up. It has to run
    // before size(), since a stretch factor can only be given to a widget already in the layout.
    template <typename W> W *add(W *widget)
    {
        widget->setFixedHeight(rowHeight);
        m_layout->addWidget(widget);
        return widget;
    }
    void size(QWidget *widget, int width)
    {
        // A width of 0 means stretch: the widget shares what the fixed ones leave over.
        if (width > 0)
            widget->setFixedWidth(width);
        else
            m_layout->setStretchFactor(widget, 1);
    }

    RecordFormView &m_view;
    QWidget *m_row;
    QHBoxLayout *m_layout;
};

RecordFormView::RecordFormView(QWidget *parent) : QWidget(parent)
{
    // Set before anything is built: the children inherit this font, and the build functions
    // measure group box titles to place what stands beside them.
    QFont uiFont = font();
    uiFont.setPointSize(9);
    setFont(uiFont);

    build新生儿情况();
    build家庭情况();
    build备注();
    build发证机构();
    build记录列表();
    // Needs the controls of all the build functions, since it looks them up by name and links the
    // void box and the record list at the end.
    setKeyboardOrder();

    // Boxes whose whole value is usually replaced rather than corrected.
    auto *selectAll = new SelectAllOnFocus(this);
    for (const QString &name : {u"省"_s, u"市"_s, u"县"_s, u"乡"_s, u"母亲国籍"_s, u"母亲民族"_s, u"父亲国籍"_s,
                                u"父亲民族"_s, u"接生机构名称"_s, u"签发日期"_s, u"出生编号"_s})
        selectAll->watch(edit(name));

    // The list box ends at 543 + 143 = 686 and the lowest left box at 405 + 40 = 445, so the
    // minimum size just holds the fixed boxes. They do not grow with the window.
    setMinimumSize(690, 445);
    resize(696, 521);
}

void RecordFormView::build新生儿情况()
{
    auto *box = new platform::FormGroupBox(u"新生儿情况"_s, this);
    box->setGeometry(4, 0, 536, 176);
    m_groups.insert(box->title(), box);

    const int top = 20;
    // Six rows at a step of 25 start at 20, 45, 70, 95, 120 and 145. The last one ends at 167,
    // inside the box's height of 176; another row would not fit.
    const int step = rowHeight + 3;
    int y = top;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"出生编号："_s)
        .edit(u"出生编号"_s, 100)
        .label(u"　新生儿姓名："_s)
        .edit(u"新生儿姓名"_s, 100)
        .label(u"性别："_s)
        .radio(u"单选框1"_s, u"男"_s)
        .radio(u"单选框2"_s, u"女"_s)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"出生时间："_s)
        .edit(u"出生时间"_s, 184)
        .label(u"　　出生孕周："_s)
        .edit(u"出生孕周"_s, 36)
        .unit(u"周"_s)
        .label(u"畸形："_s)
        .radio(u"有"_s, u"有"_s)
        .radio(u"无"_s, u"无"_s)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"畸形种类："_s)
        .edit(u"畸形种类"_s, 100)
        .label(u"血型："_s)
        .combo(u"血型"_s, 66)
        .label(u"　　健康状况："_s)
        .radio(u"单选框3"_s, u"良好"_s)
        .radio(u"单选框4"_s, u"一般"_s)
        .radio(u"单选框5"_s, u"差"_s)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"体重："_s)
        .edit(u"体重"_s, 48)
        .unit(u"克"_s)
        .label(u"身长："_s)
        .edit(u"身长"_s, 40)
        .unit(u"公分"_s)
        .label(u"胎方位："_s)
        .combo(u"组合框1"_s, 52)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"出生地："_s)
        .edit(u"省"_s, 80)
        .unit(u"省"_s)
        .space(gap)
        .edit(u"市"_s, 80)
        .unit(u"市"_s)
        .space(gap)
        .edit(u"县"_s, 80)
        .unit(u"县（区）"_s)
        .space(gap)
        .edit(u"乡"_s, 80)
        .unit(u"乡(镇)"_s)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .label(u"出生地点分类："_s)
        .radio(u"单选框6"_s, u"医院"_s)
        .radio(u"单选框7"_s, u"妇幼保健院"_s)
        .radio(u"单选框8"_s, u"家庭"_s)
        .radio(u"单选框9"_s, u"其它"_s)
        .space(4)
        .edit(u"出生地点分类"_s, 150)
        .stretch();

    // The record state line sits on the frame's top line, to the right of the
    // title, like a second title of the box.
    auto *state = new QWidget(box);
    auto *stateLayout = new QHBoxLayout(state);
    stateLayout->setContentsMargins(4, 0, 4, 0);
    stateLayout->setSpacing(8);
    stateLayout->addStretch(1);
    标签1 = new QLabel(state);
    标签1->setObjectName(u"标签1"_s);
    选择框1 = new QCheckBox(u"该记录作废"_s, state);
    选择框1->setObjectName(u"选择框1"_s);
    stateLayout->addWidget(标签1);
    stateLayout->addWidget(选择框1);
    // The strip starts 40 pixels after the title and stops 8 before the right edge. With a title
    // ending at x = 80 it starts at 120 and is 536 - 120 - 8 = 408 wide. The leading stretch
    // pushes its contents to the right.
    const QRect title = box->titleRect();
    const int stateLeft = title.right() + 40;
    state->setGeometry(stateLeft, 0, box->width() - stateLeft - 8, qMax(title.height(), 18));
    // The line drawn behind the texts would strike them through.
    for (QWidget *w : {static_cast<QWidget *>(标签1), static_cast<QWidget *>(选择框1)}) {
        w->setAutoFillBackground(true);
        w->setBackgroundRole(QPalette::Window);
    }

    // The casts hold because makeRadio creates nothing but FormRadioButton objects; radio() merely
    // returns them as the base type. The buttons must already be registered, or the lookup would
    // give null.
    FormRadioButton::makeGroup(
        {static_cast<FormRadioButton *>(radio(u"单选框1"_s)), static_cast<FormRadioButton *>(radio(u"单选框2"_s))});
    FormRadioButton::makeGroup(
        {static_cast<FormRadioButton *>(radio(u"有"_s)), static_cast<FormRadioButton *>(radio(u"无"_s))});
    FormRadioButton::makeGroup({static_cast<FormRadioButton *>(radio(u"单选框3"_s)),
                                static_cast<FormRadioButton *>(radio(u"单选框4"_s)),
                                static_cast<FormRadioButton *>(radio(u"单选框5"_s))});
    QList<FormRadioButton *> birthplace;
    for (const QString &name : {u"单选框6"_s, u"单选框7"_s, u"单选框8"_s, u"单选框9"_s}) {
        auto *button = static_cast<FormRadioButton *>(radio(name));
        // These four can be reached by mouse but not with the Tab key, and tabOrder() leaves them
        // out accordingly.
        button->setFocusPolicy(Qt::ClickFocus);
        birthplace.append(button);
    }
    FormRadioButton::makeGroup(birthplace);
    // Starts hidden, as the box is wanted only for a place that has no button of its own. A hidden
    // box is skipped by the Tab key although tabOrder() names it.
    edit(u"出生地点分类"_s)->hide();
}

void RecordFormView::build家庭情况()
{
    auto *box = new platform::FormGroupBox(u"家庭情况"_s, this);
    box->setGeometry(4, 178, 536, 190);
    m_groups.insert(box->title(), box);

    // Seven rows have to fit, so the step is 24 and not the 25 used above: they start at 20 and
    // the last, at 164, ends at 186 in a box 190 high.
    const int step = rowHeight + 2;
    int y = 20;
    // The prefix builds both the captions and the control names, such as 父亲姓名 and 母亲姓名. Other code
    // looks the boxes up under these joined names, so changing a suffix here breaks those lookups.
    for (const QString &parent : {u"父亲"_s, u"母亲"_s}) {
        // The education boxes do not follow the prefix pattern: the father's is 组合框4 and the
        // mother's 组合框3.
        const QString 文化程度框 = parent == u"父亲"_s ? u"组合框4"_s : u"组合框3"_s;
        Row(*this, box, leftMargin, y, rowWidth)
            .first(parent + u"姓名："_s)
            .edit(parent + u"姓名"_s, 76)
            .label(u"年龄："_s)
            .edit(parent + u"年龄"_s, 28)
            .unit(u"岁"_s)
            .label(u"国籍："_s)
            .edit(parent + u"国籍"_s, 46)
            .label(u"民族："_s)
            .edit(parent + u"民族"_s, 46)
            .label(u"文化程度："_s)
            .combo(文化程度框, 58)
            .stretch();
        y += step;
        // The workplace box has no width and takes the rest of the line.
        Row(*this, box, leftMargin, y, rowWidth)
            .first(u"职业："_s)
            .edit(parent + u"职业"_s, 94)
            .label(u"身份证号："_s)
            .edit(parent + u"身份证"_s, 150)
            .label(u"工作单位："_s)
            .edit(parent + u"工作单位"_s);
        y += step;
    }
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"计划生育："_s)
        .radio(u"是"_s, u"是"_s)
        .radio(u"否"_s, u"否"_s)
        .label(u"孕次："_s)
        .edit(u"孕次"_s, 26)
        .label(u"产次："_s)
        .edit(u"产次"_s, 26)
        .label(u"胞胎："_s)
        .combo(u"胞胎"_s, 60)
        .label(u"分娩方式："_s)
        .combo(u"分娩方式"_s, 72)
        .stretch();
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .label(u"产时并发症："_s)
        .combo(u"组合框2"_s, 86)
        .label(u"出生医院："_s)
        .edit(u"出生医院"_s, 136)
        .label(u"户籍地址："_s)
        .edit(u"户籍地址"_s);
    y += step;
    Row(*this, box, leftMargin, y, rowWidth)
        .first(u"家庭住址："_s)
        .edit(u"家庭住址"_s)
        .label(u"出生证明编号："_s)
        .edit(u"出生证编号"_s, 136);

    FormRadioButton::makeGroup(
        {static_cast<FormRadioButton *>(radio(u"是"_s)), static_cast<FormRadioButton *>(radio(u"否"_s))});
}

void RecordFormView::build备注()
{
    auto *box = new platform::FormGroupBox(u"备注"_s, this);
    box->setGeometry(4, 368, 536, 35);
    m_groups.insert(box->title(), box);
    // Too low for a row under the title: the box sits beside it.
    const int left = box->titleRect().right() + 8;
    // The width is what remains beside the title. If the title ends at x = 40, left is 48 and the
    // row is 536 - 48 - 8 = 480 wide. At y = 10 it ends at 32, within the height of 35.
    Row(*this, box, left, 10, box->width() - left - leftMargin).edit(u"备注"_s);
}

void RecordFormView::build发证机构()
{
    auto *box = new platform::FormGroupBox(u"发证机构"_s, this);
    box->setGeometry(4, 405, 536, 40);
    m_groups.insert(box->title(), box);
    // As in build备注, the row starts beside the title, because a height of 40 has no room for a
    // line below it.
    const int left = box->titleRect().right() + 8;
    Row(*this, box, left, 12, box->width() - left - leftMargin)
        .label(u"接生机构名称："_s)
        .edit(u"接生机构名称"_s)
        .label(u"签发日期："_s)
        .edit(u"签发日期"_s, 184);
}

void RecordFormView::build记录列表()
{
    auto *box = new platform::FormGroupBox(u"记录列表"_s, this);
    box->setGeometry(543, 1, 143, 443);
    m_groups.insert(box->title(), box);
    // This box holds a label above a list and not a line of controls, so it uses a vertical layout
    // and no Row. The list has the stretch factor and takes the height the label leaves.
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    提示3 = new QLabel(box);
    提示3->setObjectName(u"提示3"_s);
    超级列表框1 = new QTreeView(box);
    超级列表框1->setObjectName(u"超级列表框1"_s);
    超级列表框1->setRootIsDecorated(false);
    // Every row has the same height, so the view never measures 200,000 rows.
    超级列表框1->setUniformRowHeights(true);
    超级列表框1->setItemsExpandable(false);
    超级列表框1->setSelectionMode(QAbstractItemView::SingleSelection);
    超级列表框1->setSelectionBehavior(QAbstractItemView::SelectRows);
    超级列表框1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    超级列表框1->setAllColumnsShowFocus(true);
    // Columns keep the widths they are given, and the last one is not pulled out to fill the view.
    // RecordForm sets the first two columns itself after attaching the model.
    超级列表框1->header()->setStretchLastSection(false);
    超级列表框1->header()->setDefaultSectionSize(72);
    layout->addWidget(提示3);
    layout->addWidget(超级列表框1, 1);
}

// Links neighbours in pairs, A to B and then B to C, which gives one continuous chain. Every name
// in tabOrder() has to belong to a built control: an unknown one yields null and breaks the chain
// at that point.
void RecordFormView::setKeyboardOrder()
{
    const QStringList order = tabOrder();
    QWidget *previous = nullptr;
    for (const QString &name : order) {
        QWidget *next = control(name);
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, 选择框1);
    setTabOrder(选择框1, 超级列表框1);
}

// Follows the order of entry, not quite the layout: 出生地点分类 comes second although its row is the
// last of its box. Edit boxes, radio buttons and combo boxes are mixed, so the names are resolved
// through control().
QStringList RecordFormView::tabOrder()
{
    return {u"出生编号"_s,     u"出生地点分类"_s, u"新生儿姓名"_s, u"单选框1"_s,    u"单选框2"_s,      u"出生时间"_s,
            u"出生孕周"_s,     u"有"_s,           u"无"_s,         u"畸形种类"_s,   u"血型"_s,         u"单选框3"_s,
            u"单选框4"_s,      u"单选框5"_s,      u"体重"_s,       u"身长"_s,       u"组合框1"_s,      u"省"_s,
            u"市"_s,           u"县"_s,           u"乡"_s,         u"父亲姓名"_s,   u"父亲年龄"_s,     u"父亲国籍"_s,
            u"父亲民族"_s,     u"组合框4"_s,      u"父亲职业"_s,   u"父亲身份证"_s, u"父亲工作单位"_s, u"母亲姓名"_s,
            u"母亲年龄"_s,     u"母亲国籍"_s,     u"母亲民族"_s,   u"组合框3"_s,    u"母亲职业"_s,     u"母亲身份证"_s,
            u"母亲工作单位"_s, u"是"_s,           u"否"_s,         u"孕次"_s,       u"产次"_s,         u"胞胎"_s,
            u"分娩方式"_s,     u"组合框2"_s,      u"出生医院"_s,   u"户籍地址"_s,   u"家庭住址"_s,     u"出生证编号"_s,
            u"备注"_s,         u"接生机构名称"_s, u"签发日期"_s};
}

// The order of the items matters, because makeCombo presets the first one and RecordForm resets 胞胎
// by index. An unknown name gives an empty list, hence a box with no choices.
QStringList RecordFormView::comboItems(const QString &name)
{
    if (name == u"血型"_s)
        return {u"A型"_s, u"B型"_s, u"C型"_s, u"AB型"_s, u"O型"_s};
    if (name == u"组合框1"_s)
        return {u"头"_s, u"臀"_s, u"横"_s};
    if (name == u"分娩方式"_s)
        return {u"自然"_s, u"臀助产"_s, u"臀牵引"_s, u"胎吸"_s, u"产钳"_s, u"剖腹产"_s, u"其他"_s};
    if (name == u"组合框2"_s)
        return {u"无"_s, u"子痫"_s, u"产后出血"_s, u"滞产"_s, u"胎盘滞留"_s, u"子宫破裂"_s, u"胎膜早破"_s, u"其他"_s};
    if (name == u"胞胎"_s)
        return {u"单胎"_s, u"双胎"_s, u"多胎"_s, u"其它"_s};
    if (name == u"组合框3"_s || name == u"组合框4"_s)
        return 文化程度;
    return {};
}

// The map serves lookups by name and the list keeps the order of creation. Names have to be
// unique: a second box of the same name would replace the first in the map while both stayed in
// the list.
QLineEdit *RecordFormView::makeEdit(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    m_edits.insert(name, box);
    m_editList.append(box);
    return box;
}

FormRadioButton *RecordFormView::makeRadio(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new FormRadioButton(caption, parent);
    button->setObjectName(name);
    m_radios.insert(name, button);
    m_radioList.append(button);
    return button;
}

// Index 0 is selected explicitly, so a new form shows the first item of each list until a record
// is put into it.
QComboBox *RecordFormView::makeCombo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(comboItems(name));
    box->setCurrentIndex(0);
    m_combos.insert(name, box);
    m_comboList.append(box);
    return box;
}

// Searches edit boxes, then radio buttons, then combo boxes, so a name used by two kinds would
// find the earlier kind. An unknown name gives null.
QWidget *RecordFormView::control(const QString &name) const
{
    if (QLineEdit *box = m_edits.value(name))
        return box;
    if (QRadioButton *button = m_radios.value(name))
        return button;
    return m_combos.value(name);
}

// Gives null for a name that is not an edit box; RecordForm relies on this to tell control names
// from field names.
QLineEdit *RecordFormView::edit(const QString &name) const
{
    return m_edits.value(name);
}

QRadioButton *RecordFormView::radio(const QString &name) const
{
    return m_radios.value(name);
}

QComboBox *RecordFormView::combo(const QString &name) const
{
    return m_combos.value(name);
}

// In order of creation, which follows the rows from top to bottom and differs from the keyboard
// order.
QList<QLineEdit *> RecordFormView::edits() const
{
    return m_editList;
}

QList<QRadioButton *> RecordFormView::radios() const
{
    return m_radioList;
}

QList<QComboBox *> RecordFormView::combos() const
{
    return m_comboList;
}

// The key is the visible title, so rewording a group box's title also changes the name it is found
// under.
QGroupBox *RecordFormView::groupBox(const QString &title) const
{
    return m_groups.value(title);
}

} // namespace record_form
