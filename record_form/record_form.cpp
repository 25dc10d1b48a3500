/*
 * Runs the certificate form: clicks and commands become calls on the session's register, and the
 * register's signals bring the record, the list and the hint back into the controls. A pending
 * modification is settled before a move, and a list click also asks about a new record not yet
 * saved. After the form is filled a snapshot of its values is kept, and unsaved input is found by
 * comparing the controls with it. Saving and deleting return an outcome whose message and focus
 * are handled in one place.
 */
#include "record_form/record_form.h"

#include "record_form/choice_handlers.h"
#include "record_form/field_bindings.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/date_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;

namespace record_form {

namespace 别名 = session::别名;

// The order of the members matters: bindings and choices are constructed from *view, so view has
// to be declared, and thus initialised, before them.
struct RecordForm::Private
{
    Private(session::Session &session, RecordForm *form)
        : session(session), view(new RecordFormView(form)), bindings(*view), choices(*view, session),
          list(new RecordListModel(session.engine, form))
    {
    }

    session::Session &session;
    RecordFormView *view;
    FieldBindings bindings;
    ChoiceHandlers choices;
    RecordListModel *list;
    // The form's values as last put into it by the program.
    QVariantList shownValues;

    // Uses the same function as the comparison in 有未保存的输入, so the two lists line up entry by
    // entry. It must run after the controls are filled, or the program's own writes would count as
    // the clerk's changes.
    void 记下显示内容() { shownValues = bindings.valuesForModify(); }

    session::Register &登记() { return session.登记; }
    session::EditModes &editModes() { return session.editModes; }
    platform::MessageBoxes &messages() { return session.platform.messages; }
    // Hands the register a way to read the raw text of a box by name at the moment it asks. The
    // name must be that of an edit box, as the result of edit() is used without a test.
    session::Register::输入 typed()
    {
        return [this](const QString &control) { return view->edit(control)->text(); };
    }
    // Builds the question put to the clerk when the data check has findings. No is the preset
    // answer, and any answer other than Yes means the record is not saved.
    session::Register::仍要保存 仍要保存(QWidget *parent)
    {
        return [this, parent](const QList<session::数据问题> &findings) {
            const platform::Message question{session::数据检查提问(findings, u"仍要保存吗？"_s),
                                             u"提醒！"_s,
                                             Icon::Warning,
                                             {Answer::Yes, Answer::No},
                                             Answer::No};
            return messages().show(parent, question) == Answer::Yes;
        };
    }
    // A refusal names a control or, after the data check, a field whose box
    // has a name of its own (母亲身份证号 is typed into 母亲身份证).
    QLineEdit *框(const QString &name) const
    {
        if (QLineEdit *box = view->edit(name))
            return box;
        // For a field name the first bound control is tried; the result is null when the field is
        // unknown or that control is not an edit box, so callers have to test it.
        const FieldBinding *binding = FieldBindings::forField(name);
        return binding ? view->edit(binding->controls.first()) : nullptr;
    }
    // Tells the clerk why an operation did not go through; false then.
    bool 告知(const session::操作结果 &outcome, QWidget *parent);
};

bool RecordForm::Private::告知(const session::操作结果 &outcome, QWidget *parent)
{
    // The text is tested apart from success, so an outcome that succeeded can still show a
    // message.
    if (!outcome.text.isEmpty())
        messages().tell(parent, outcome.text, outcome.title, outcome.icon);
    if (QLineEdit *box = outcome.focus.isEmpty() ? nullptr : 框(outcome.focus))
        box->setFocus();
    return outcome.成功();
}

RecordForm::RecordForm(session::Session &session, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(session, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);

    QTreeView *list = d->view->超级列表框1;
    list->setModel(d->list);
    list->setColumnWidth(0, 50);
    list->setColumnWidth(1, 72);
    // The clicked index is ignored, because 列表项单击 reads the selection again after its questions.
    connect(list, &QTreeView::clicked, this, [this] { 列表项单击(); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        const QModelIndex index = list->indexAt(at);
        if (!index.isValid())
            return;
        // Model rows count from 0 and records from 1: row 0 is record 1. The number is read now
        // and captured by value, so the menu entry keeps it even if the list is refilled while the
        // menu is open.
        const QString number = d->登记().显示文件().readAt(index.row() + 1, u"出生证编号"_s).toString();
        // popup() returns at once, so the menu must outlive this handler; it lives on the heap and
        // deletes itself on closing.
        auto *menu = new QMenu(this);
        menu->setObjectName(u"记录菜单"_s);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *history = menu->addAction(u"历史(&H)…"_s);
        history->setObjectName(u"菜单历史"_s);
        // The trail is the administrators' to read, as 工具 → 操作日志 is.
        history->setEnabled(d->session.是管理员());
        connect(history, &QAction::triggered, this, [this, number] { emit historyRequested(number); });
        menu->popup(list->viewport()->mapToGlobal(at));
    });
    // clicked, unlike toggled, is not emitted by setChecked, so filling the form from a record
    // does not run the void operation.
    connect(d->view->选择框1, &QCheckBox::clicked, this, [this] { 作废框单击(); });

    session::Register &登记 = d->登记();
    // The register's signals drive the display. The navigation methods therefore do not refresh
    // the form after a move.
    connect(&登记, &session::Register::recordShown, this, [this] { 显示当前记录(); });
    connect(&登记, &session::Register::listChanged, this, [this] { d->list->refill(d->登记().显示文件别名()); });
    connect(&登记, &session::Register::recordHintChanged, d->view->提示3, &QLabel::setText);
    connect(&登记, &session::Register::counterChanged, this, &RecordForm::recordCounterChanged);
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
RecordForm::~RecordForm() = default;

RecordFormView &RecordForm::view() const
{
    return *d->view;
}

RecordListModel &RecordForm::listModel() const
{
    return *d->list;
}

// ---------------------------------------------------------------- showing

void RecordForm::显示当前记录()
{
    d->bindings.show(d->登记().当前记录());
    d->记下显示内容();
}

// ---------------------------------------------------------------- navigation

void RecordForm::首记录()
{
    移动(&session::Register::首记录);
}

void RecordForm::尾记录()
{
    移动(&session::Register::尾记录);
}

void RecordForm::上一记录()
{
    移动(&session::Register::上一记录);
}

void RecordForm::下一记录()
{
    移动(&session::Register::下一记录);
}

// Shared by the four navigation commands, which differ only in the register method passed in. That
// method returns false and fills in the refusal text when it cannot move.
void RecordForm::移动(bool (session::Register::*move)(QString *refusal))
{
    if (!可以离开当前记录())
        return;
    QString refusal;
    if (!(d->登记().*move)(&refusal))
        d->messages().tell(this, refusal, u"提醒！"_s, Icon::Information);
}

bool RecordForm::可以放下当前记录()
{
    if (!可以离开当前记录())
        return false;
    // Another record in view drops the new one; a whole certificate typed so
    // far is not thrown away on one stray click without the clerk agreeing.
    if (d->editModes().正在新增()) {
        // No is preset, so pressing Enter without reading keeps the new record.
        if (!d->messages().askYesNo(this, u"新增的记录还没有保存，确实要放弃吗？"_s, u"询问"_s, Answer::No))
            return false;
        撤消编辑();
    }
    return true;
}

void RecordForm::列表项单击()
{
    if (!可以放下当前记录())
        return;
    // Saving above refills the list, which clears the selection: then stay put.
    const QModelIndexList selected = d->view->超级列表框1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The list counts rows from 0, the register counts records from 1: the third row, index 2,
    // moves to record 3.
    d->登记().移到(selected.first().row() + 1);
}

// ---------------------------------------------------------------- record operations

void RecordForm::确认保存修改()
{
    // Outside modify mode there is nothing to settle, so callers may call this unconditionally.
    if (!d->editModes().正在修改())
        return;
    if (d->messages().askYesNo(this, u"记录已被修改，是否保存！"_s, u"询问！"_s)) {
        保存修改();
        d->editModes().启用工具条修改();
    } else {
        撤消编辑();
    }
}

bool RecordForm::有未保存的输入() const
{
    // The operator's entry is an invalid QVariant on both sides and so never counts as a change.
    return d->bindings.valuesForModify() != d->shownValues;
}

bool RecordForm::可以离开当前记录()
{
    确认保存修改();
    // A refused right empties the mode (the change cannot be saved by this
    // clerk anyway); only a failed check or write leaves "修改" standing.
    return !d->editModes().正在修改();
}

void RecordForm::开始新增()
{
    确认保存修改();
    // Adding starts before any control is written, so filling the form below
    // cannot start modify mode.
    const store::RecordRow 模板 = d->登记().开始新增();

    RecordFormView &view = *d->view;
    view.标签1->setText(u"该记录操作员："_s + d->session.当前操作员);
    view.选择框1->setVisible(true);
    view.选择框1->setChecked(false);

    static const QStringList emptied{
        u"出生证编号"_s, u"新生儿姓名"_s, u"出生时间"_s,     u"出生孕周"_s,     u"体重"_s,     u"身长"_s,
        u"母亲姓名"_s,   u"母亲年龄"_s,   u"母亲身份证"_s,   u"父亲姓名"_s,     u"父亲年龄"_s, u"父亲身份证"_s,
        u"产次"_s,       u"孕次"_s,       u"母亲工作单位"_s, u"父亲工作单位"_s, u"母亲职业"_s, u"父亲职业"_s,
        u"出生医院"_s,   u"家庭住址"_s,   u"户籍地址"_s,     u"出生编号"_s,     u"备注"_s,
    };
    for (const QString &name : emptied)
        view.edit(name)->clear();
    // Index 0 is 单胎, the first entry of the view's item list for this box.
    view.combo(u"胞胎"_s)->setCurrentIndex(0);

    FieldBindings::showText(view.edit(u"签发日期"_s), store::dates::dateText(d->session.platform.clock.now().date()));

    // Every template value other than 男, an empty one included, selects 单选框2.
    if (模板.text(u"性别"_s) == u"男"_s)
        view.radio(u"单选框1"_s)->setChecked(true);
    else
        view.radio(u"单选框2"_s)->setChecked(true);
    for (const QString &place : {u"省"_s, u"市"_s, u"县"_s, u"乡"_s})
        FieldBindings::showText(view.edit(place), 模板.text(place));
    view.radio(u"单选框3"_s)->setChecked(true);
    view.edit(u"母亲国籍"_s)->setText(u"中国"_s);
    view.edit(u"父亲国籍"_s)->setText(u"中国"_s);
    view.edit(u"母亲民族"_s)->setText(u"汉"_s);
    view.edit(u"父亲民族"_s)->setText(u"汉"_s);

    // The three fixed captions have buttons of their own; any other text belongs to 单选框9 and its
    // box. 家庭 gives 单选框8 and hides the box, while 卫生院 matches no caption, so 单选框9 stays chosen and
    // the box shows 卫生院.
    const QString placeClass = 模板.text(u"出生地点分类"_s);
    static const QList<std::pair<QString, QString>> fixedClasses{
        {u"医院"_s, u"单选框6"_s}, {u"妇幼保健院"_s, u"单选框7"_s}, {u"家庭"_s, u"单选框8"_s}};
    QString chosen = u"单选框9"_s;
    for (const auto &[caption, button] : fixedClasses) {
        if (placeClass == caption)
            chosen = button;
    }
    for (const QString &button : {u"单选框6"_s, u"单选框7"_s, u"单选框8"_s, u"单选框9"_s}) {
        if (button != chosen)
            view.radio(button)->setChecked(false);
    }
    view.radio(chosen)->setChecked(true);
    QLineEdit *placeBox = view.edit(u"出生地点分类"_s);
    // The visibility is set directly because setChecked emits no toggled signal when the chosen
    // button was already checked.
    placeBox->setVisible(chosen == u"单选框9"_s);
    FieldBindings::showText(placeBox, placeClass);

    FieldBindings::showText(view.edit(u"接生机构名称"_s), 模板.text(u"接生机构名称"_s));
    view.edit(u"出生编号"_s)->setFocus();
    // Taken last, so that the template's values do not count as typed input.
    d->记下显示内容();
}

bool RecordForm::保存新增()
{
    const auto outcome =
        d->登记().保存新增(d->bindings.valuesForNew(d->session.当前操作员), d->typed(), d->仍要保存(this));
    // On a refusal the controls and the snapshot are left alone, so what was typed still counts as
    // unsaved.
    if (!d->告知(outcome, this))
        return false;
    // The form keeps what was entered, but a record saved voided must lose its
    // void box at once, or unticking it and saving again would revive it.
    d->bindings.showStateLine(d->登记().当前记录());
    d->记下显示内容();
    return true;
}

void RecordForm::保存修改()
{
    const auto outcome = d->登记().保存修改(d->bindings.valuesForModify(), d->typed(), d->仍要保存(this));
    // Only success sends the focus to the first box. After a failure 告知 has already put it on the
    // box at fault, if one was named, and it must stay there.
    if (d->告知(outcome, this))
        d->view->edit(u"出生编号"_s)->setFocus();
}

void RecordForm::撤消编辑()
{
    // Writes no control itself; the form is refilled when the register emits recordShown.
    d->登记().撤消编辑();
}

void RecordForm::删除当前记录()
{
    // The question is passed as a callback, which leaves it to the register when to ask it. No is
    // preset, and a refusal or failure is reported through 告知.
    d->告知(d->登记().删除([this] {
        const platform::Message question{
            u"你真的要删除当前记录吗？"_s, u"询问"_s, Icon::Question, {Answer::Yes, Answer::No}, Answer::No};
        return d->messages().show(this, question) == Answer::Yes;
    }),
            this);
}

void RecordForm::作废框单击()
{
    // The click has already changed the box, so a refusal has to take the tick out again.
    // setChecked does not emit clicked, so this does not call the handler a second time.
    if (!d->告知(d->登记().作废框单击(), this))
        d->view->选择框1->setChecked(false);
}

} // namespace record_form
