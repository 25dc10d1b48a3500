/*
 * Lets the clerk set one or two conditions and runs them as a query on the register. Each
 * condition's controls are bundled in a row, so the same handlers serve both: a change of field
 * switches the row between a value box and a date range, and starting the query checks the rows in
 * use and turns them into conditions. The query itself updates the session's register object, so
 * what remains here is to close the window or tell the clerk what happened.
 */
#include "query/query_window.h"

#include "platform/message_boxes.h"
#include "query/core/query_condition.h"
#include "query/core/query_fields.h"
#include "query/core/query_run.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace query {

QueryWindow::QueryWindow(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(u"查询窗口"_s);
    setWindowTitle(u"查询"_s);
    setFixedSize(338, 260);
    setModal(true);

    // A range ending today is the likeliest start; both boxes hold midnight.
    const QDate today = session.platform.clock.now().date();
    // Opened on 2003-12-17, the ranges start as 2003-12-01 to 2003-12-17.
    const QDate monthStart(today.year(), today.month(), 1);

    组合框1 = chooser(u"组合框1"_s, {38, 17, 108, 20});
    QLabel *equals1 = label(u"透明标签45"_s, u"等于"_s, {152, 15, 25, 24});
    查询1 = edit(u"查询1"_s, {182, 19, 108, 18});
    QLabel *from1 = label(u"透明标签47"_s, u"从"_s, {22, 54, 16, 24});
    日期框1 = dateBox(u"日期框1"_s, {38, 54, 108, 24}, monthStart);
    QLabel *to1 = label(u"透明标签46"_s, u"至"_s, {156, 54, 16, 24});
    日期框2 = dateBox(u"日期框2"_s, {182, 54, 108, 24}, today);

    选择框1 = new QCheckBox(u"而且"_s, this);
    选择框1->setObjectName(u"选择框1"_s);
    选择框1->setGeometry(143, 88, 46, 18);

    组合框2 = chooser(u"组合框2"_s, {40, 112, 108, 20});
    QLabel *equals2 = label(u"透明标签1"_s, u"等于"_s, {154, 110, 25, 24});
    查询2 = edit(u"查询2"_s, {184, 114, 108, 18});
    QLabel *from2 = label(u"透明标签2"_s, u"从"_s, {24, 150, 16, 24});
    日期框3 = dateBox(u"日期框3"_s, {40, 150, 108, 24}, monthStart);
    QLabel *to2 = label(u"透明标签3"_s, u"至"_s, {158, 150, 16, 24});
    日期框4 = dateBox(u"日期框4"_s, {184, 150, 108, 24}, today);

    按钮8 = new QPushButton(u"开始查询(&S)"_s, this);
    按钮8->setObjectName(u"按钮8"_s);
    按钮8->setGeometry(73, 192, 82, 24);
    // QDialog would otherwise let Enter in an edit box press this button; with it off on both
    // buttons, Enter there neither starts nor abandons a query.
    按钮8->setAutoDefault(false);
    按钮6 = new QPushButton(u"放弃退出(&X)"_s, this);
    按钮6->setObjectName(u"按钮6"_s);
    按钮6->setGeometry(177, 192, 82, 24);
    按钮6->setAutoDefault(false);

    // The initializers follow the member order of ConditionRow, and the controls must already
    // exist because the row keeps plain pointers to them.
    m_row1 = {组合框1, 查询1, 日期框1, 日期框2, from1, to1, &m_查询内容1, equals1};
    m_row2 = {组合框2, 查询2, 日期框3, 日期框4, from2, to2, &m_查询内容2, equals2};
    // Both choosers start at index 0, a value field, so the date controls start hidden to match.
    for (const ConditionRow *row : {&m_row1, &m_row2}) {
        for (QWidget *widget : {static_cast<QWidget *>(row->from), static_cast<QWidget *>(row->to),
                                static_cast<QWidget *>(row->fromLabel), static_cast<QWidget *>(row->toLabel)})
            widget->hide();
    }

    // Connected only after the rows are filled: adding the first item to a chooser already changes
    // its index, and the handler would then follow null pointers.
    connect(组合框1, &QComboBox::currentIndexChanged, this, [this] { 字段选择(m_row1); });
    connect(组合框2, &QComboBox::currentIndexChanged, this, [this] { 字段选择(m_row2); });
    connect(按钮8, &QPushButton::clicked, this, &QueryWindow::开始查询);
    connect(按钮6, &QPushButton::clicked, this, &QueryWindow::放弃退出);

    查询1->setFocus();
}

QLabel *QueryWindow::label(const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QComboBox *QueryWindow::chooser(const QString &name, const QRect &geometry)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // Items go in table order, so a chooser's index serves directly as 字段序号.
    for (const 查询字段 &field : 查询字段表())
        box->addItem(field.项目);
    box->setCurrentIndex(0);
    return box;
}

QLineEdit *QueryWindow::edit(const QString &name, const QRect &geometry)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QDateEdit *QueryWindow::dateBox(const QString &name, const QRect &geometry, const QDate &date)
{
    auto *box = new QDateEdit(date, this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    box->setCalendarPopup(true);
    return box;
}

// Index 1, 出生时间, shows the two dates and hides the edit box with its "等于"; any other index does
// the reverse and moves the focus to the edit box.
void QueryWindow::字段选择(const ConditionRow &row)
{
    const bool range = row.chooser->currentIndex() == 出生时间序号;
    // A hidden box cannot take the focus, so it is shown first.
    row.edit->setVisible(!range);
    row.equals->setVisible(!range);
    if (!range)
        row.edit->setFocus();
    for (QWidget *widget : {static_cast<QWidget *>(row.from), static_cast<QWidget *>(row.to),
                            static_cast<QWidget *>(row.fromLabel), static_cast<QWidget *>(row.toLabel)})
        widget->setVisible(range);
}

// A refusal leaves both the condition and the row's kept value untouched. For "张 三" the condition
// gets 输入文字 "张 三" for display and 内容 "张三" for comparison.
bool QueryWindow::检查条件(const ConditionRow &row, 查询条件 *condition)
{
    const int index = row.chooser->currentIndex();
    const std::optional<QString> value = 检查查询内容(row.edit->text(), index, *row.value);
    if (!value) {
        m_session.platform.messages.tell(this, u"查询内容不能为空，请重新输入！"_s, u"提示！"_s,
                                         platform::Icon::Information);
        row.edit->setFocus();
        return false;
    }
    *row.value = *value;
    condition->字段序号 = index;
    condition->输入文字 = row.edit->text();
    condition->内容 = *value;
    // Both dates are filled in whatever the field; 字段条件 reads them only for a date range and
    // itself extends the end to cover the whole last day.
    condition->从 = row.from->date().startOfDay();
    condition->至 = row.to->date().startOfDay();
    return true;
}

void QueryWindow::开始查询()
{
    查询条件 first;
    if (!检查条件(m_row1, &first))
        return;
    // Both values are checked before anything is copied, so a refused second
    // value leaves the main window and the earlier result as they were.
    std::optional<查询条件> second;
    // When unticked, second stays empty and whatever the second row holds is ignored.
    if (选择框1->isChecked()) {
        second.emplace();
        if (!检查条件(m_row2, &*second))
            return;
    }

    // By the time this returns, the register object has already been switched to the result or
    // told that nothing was found.
    const 查询结果 result = 执行查询(m_session, first, second);
    switch (result.结果) {
    case 查询结果::状况::找到:
        accept();
        break;
    // The window stays open with its entries, so the clerk can adjust the conditions and try
    // again.
    case 查询结果::状况::未找到:
        m_session.platform.messages.tell(this, u"未找到相关记录，请重新设置查询条件！"_s, u"提示！"_s,
                                         platform::Icon::Information);
        break;
    case 查询结果::状况::复制失败:
        m_session.platform.messages.tell(this, u"无法写入查询结果，查询没有完成。\n"_s + result.错误, u"错误"_s,
                                         platform::Icon::Error);
        reject();
        break;
    }
}

void QueryWindow::放弃退出()
{
    // Under exec(), reject() hides the window but the loop ends only after this handler returns,
    // so the register object learns of the cancellation before the caller continues.
    reject();
    m_session.登记.查询已取消();
}

} // namespace query
