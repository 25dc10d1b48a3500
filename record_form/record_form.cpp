#include "record_form/record_form.h"

#include "record_form/choice_handlers.h"
#include "record_form/field_bindings.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/current_file.h"
#include "session/register_link.h"
#include "session/rights.h"
#include "session/save_checks.h"
#include "session/session.h"
#include "store/date_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;

namespace record_form {

namespace 别名 = session::别名;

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

    store::RecordEngine &engine() { return session.engine; }
    session::EditModes &editModes() { return session.editModes; }
    platform::MessageBoxes &messages() { return session.platform.messages; }
    // The checks both saves share; false once the clerk has been told why not.
    bool 可以保存(session::SaveKind kind);
};

bool RecordForm::Private::可以保存(session::SaveKind kind)
{
    const auto refusal =
        session::保存检查(kind, [this](const QString &field) { return view->edit(field)->text(); });
    if (!refusal)
        return true;
    messages().tell(view, refusal->text, refusal->title, refusal->icon);
    if (!refusal->focus.isEmpty())
        view->edit(refusal->focus)->setFocus();
    return false;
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
    connect(list, &QTreeView::clicked, this, [this] { 列表项单击(); });
    connect(d->view->选择框1, &QCheckBox::clicked, this, [this] { 作废框单击(); });
}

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
    d->bindings.show(d->engine().currentRow());
}

void RecordForm::刷新记录列表()
{
    d->session.返回记录号 = d->engine().recordNumber();
    d->list->refill(d->engine().currentAlias());
}

void RecordForm::更新记录计数()
{
    const auto &engine = d->engine();
    emit recordCounterChanged(u" 记录数："_s + QString::number(engine.recordNumber()) + u'/'
                         + QString::number(engine.recordCount()));
}

void RecordForm::显示返回记录()
{
    d->session.回到主窗口记录文件();
    d->engine().moveTo(d->session.返回记录号);
    显示当前记录();
}

void RecordForm::更新记录总数提示()
{
    int count = 0;
    {
        session::CurrentFile use(d->session, 别名::sj);
        count = use.engine().recordCount();
    }
    d->view->提示3->setText(u"共有"_s + QString::number(count) + u"条记录！"_s);
}

// ---------------------------------------------------------------- navigation

void RecordForm::首记录()
{
    移动(u"已到首记录！"_s, [](const store::RecordEngine &e) { return e.recordNumber() == 1; },
         [](store::RecordEngine &e) { e.first(); });
}

void RecordForm::尾记录()
{
    移动(u"已到尾记录！"_s, [](const store::RecordEngine &e) { return e.recordNumber() == e.recordCount(); },
         [](store::RecordEngine &e) { e.last(); });
}

void RecordForm::上一记录()
{
    移动(u"前面已无记录！"_s, [](const store::RecordEngine &e) { return e.recordNumber() == 1; },
         [](store::RecordEngine &e) { e.moveTo(e.recordNumber() - 1); });
}

void RecordForm::下一记录()
{
    移动(u"后面已无记录！"_s, [](const store::RecordEngine &e) { return e.recordNumber() == e.recordCount(); },
         [](store::RecordEngine &e) { e.moveTo(e.recordNumber() + 1); });
}

void RecordForm::移动(const QString &refusal, const std::function<bool(const store::RecordEngine &)> &refused,
                      const std::function<void(store::RecordEngine &)> &move)
{
    if (!可以离开当前记录())
        return;
    d->session.回到主窗口记录文件();
    auto &engine = d->engine();
    if (refused(engine)) {
        d->messages().tell(this, refusal, u"提醒！"_s, Icon::Information);
        return;
    }
    move(engine);
    显示当前记录();
    更新记录计数();
}

void RecordForm::列表项单击()
{
    if (!可以离开当前记录())
        return;
    // Picking another record drops the new one; a whole certificate typed so
    // far is not thrown away on one stray click without the clerk agreeing.
    if (d->editModes().正在新增()) {
        if (!d->messages().askYesNo(this, u"新增的记录还没有保存，确实要放弃吗？"_s, u"询问"_s,
                                                   Answer::No))
            return;
        撤消编辑();
    }
    // Saving above refills the list, which clears the selection: then stay put.
    const QModelIndexList selected = d->view->超级列表框1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    d->session.回到主窗口记录文件();
    auto &engine = d->engine();
    const int recordNumber = selected.first().row() + 1;
    if (engine.recordNumber() == recordNumber)
        return;
    engine.moveTo(recordNumber);
    显示当前记录();
    更新记录计数();
}

// ---------------------------------------------------------------- record operations

void RecordForm::确认保存修改()
{
    if (!d->editModes().正在修改())
        return;
    if (d->messages().askYesNo(this, u"记录已被修改，是否保存！"_s, u"询问！"_s)) {
        保存修改();
        d->editModes().启用工具条修改();
    } else {
        撤消编辑();
    }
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
    d->editModes().开始新增();

    RecordFormView &view = *d->view;
    view.标签1->setText(u"该记录操作员："_s + d->session.当前操作员);
    view.选择框1->setVisible(true);
    view.选择框1->setChecked(false);

    auto &engine = d->engine();
    d->session.返回记录号 = engine.recordNumber();

    static const QStringList emptied{
            u"出生证编号"_s, u"新生儿姓名"_s, u"出生时间"_s,   u"出生孕周"_s,     u"体重"_s,         u"身长"_s,
            u"母亲姓名"_s,   u"母亲年龄"_s,   u"母亲身份证"_s, u"父亲姓名"_s,     u"父亲年龄"_s,     u"父亲身份证"_s,
            u"产次"_s,       u"孕次"_s,       u"母亲工作单位"_s, u"父亲工作单位"_s, u"母亲职业"_s,     u"父亲职业"_s,
            u"出生医院"_s,   u"家庭住址"_s,   u"户籍地址"_s,   u"出生编号"_s,     u"备注"_s,
    };
    for (const QString &name : emptied)
        view.edit(name)->clear();
    view.combo(u"胞胎"_s)->setCurrentIndex(0);

    view.edit(u"签发日期"_s)->setText(store::dates::dateText(d->session.platform.clock.now().date()));

    session::CurrentFile use(d->session, 别名::mr);
    engine.first();
    const store::RecordRow 模板 = engine.currentRow();
    if (模板.text(u"性别"_s) == u"男"_s)
        view.radio(u"单选框1"_s)->setChecked(true);
    else
        view.radio(u"单选框2"_s)->setChecked(true);
    for (const QString &place : {u"省"_s, u"市"_s, u"县"_s, u"乡"_s})
        view.edit(place)->setText(模板.text(place));
    view.radio(u"单选框3"_s)->setChecked(true);
    view.edit(u"母亲国籍"_s)->setText(u"中国"_s);
    view.edit(u"父亲国籍"_s)->setText(u"中国"_s);
    view.edit(u"母亲民族"_s)->setText(u"汉"_s);
    view.edit(u"父亲民族"_s)->setText(u"汉"_s);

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
    placeBox->setVisible(chosen == u"单选框9"_s);
    placeBox->setText(placeClass);

    view.edit(u"接生机构名称"_s)->setText(模板.text(u"接生机构名称"_s));
    view.edit(u"出生编号"_s)->setFocus();
}

bool RecordForm::保存新增()
{
    auto &messages = d->messages();
    session::CurrentFile use(d->session, 别名::sj);
    auto &engine = use.engine();
    engine.last();

    if (!d->可以保存(session::SaveKind::新增))
        return false;
    if (!engine.add(d->bindings.valuesForNew(d->session.当前操作员))) {
        // The engine names the field it refused (too wide, or a character GBK
        // cannot hold); without that the clerk cannot tell what to correct.
        QString text = u"加入记录失败！"_s;
        if (!engine.lastError().isEmpty())
            text += u'\n' + engine.lastError();
        messages.tell(this, text, u"错误"_s, Icon::Error);
        return false;
    }
    d->editModes().新增已保存();
    更新记录计数();
    刷新记录列表();
    更新记录总数提示();
    // The form keeps what was entered, but a record saved voided must lose its
    // void box at once, or unticking it and saving again would revive it.
    d->bindings.showStateLine(engine.currentRow());
    return true;
}

void RecordForm::保存修改()
{
    auto &engine = d->engine();
    auto &messages = d->messages();
    const QString shown = d->session.主窗口记录文件;
    const QVariantList values = d->bindings.valuesForModify();
    {
        session::CurrentFile use(d->session, 别名::sj);
        if (!session::选择登记记录(engine, shown)) {
            messages.tell(this, u"该记录在登记册中已不存在，不能保存！"_s, u"错误"_s, Icon::Error);
            return;
        }
        if (!session::有权改动(d->session, engine.readText(u"该记录操作员"_s))) {
            messages.tell(this, u"对不起，您无权更改！"_s);
            d->editModes().修改被拒();
            return;
        }
        if (!d->可以保存(session::SaveKind::修改))
            return;
        if (!engine.write(values)) {
            messages.tell(this, u"修改记录失败！原因为“"_s + engine.lastError() + u"”。"_s, u"错误"_s, Icon::Error);
            return;
        }
    }
    // The shown copy of a query result gets the same values, so the result
    // in view does not contradict the register.
    if (shown != 别名::sj)
        engine.write(values);
    显示当前记录();
    刷新记录列表();
    messages.tell(this, u"修改成功！"_s, {}, Icon::Information);
    d->editModes().修改已保存();
    d->session.返回记录号 = engine.recordNumber();
    d->view->edit(u"出生编号"_s)->setFocus();
}

void RecordForm::撤消编辑()
{
    if (d->editModes().正在新增()) {
        显示返回记录();
    } else {
        d->session.回到主窗口记录文件();
        显示当前记录();
    }
    d->editModes().撤消();
}

void RecordForm::删除当前记录()
{
    auto &engine = d->engine();
    auto &messages = d->messages();
    const QString shown = d->session.主窗口记录文件;
    d->session.回到主窗口记录文件();
    // The register must keep one record; a query result may lose its last one.
    if (shown != 别名::cx && engine.recordCount() == 1) {
        messages.tell(this, u"这是最后一条记录，不能删除！"_s);
        return;
    }
    bool purged = false;
    QString error;
    {
        session::CurrentFile use(d->session, 别名::sj);
        if (!session::选择登记记录(engine, shown)) {
            messages.tell(this, u"该记录在登记册中已不存在，不能删除！"_s, u"错误"_s, Icon::Error);
            return;
        }
        if (!session::有权改动(d->session, engine.readText(u"该记录操作员"_s))) {
            messages.tell(this, u"对不起，您无权删除！"_s);
            return;
        }
        const platform::Message question{u"你真的要删除当前记录吗？"_s, u"询问"_s, Icon::Question,
                                         {Answer::Yes, Answer::No}, Answer::No};
        if (messages.show(this, question) != Answer::Yes)
            return;
        engine.deleteCurrent();
        purged = engine.purge();
        error = engine.lastError();
    }
    if (purged && shown != 别名::sj) {
        // The copy in view goes too, or the result would list a record that is gone.
        engine.deleteCurrent();
        purged = engine.purge();
        error = engine.lastError();
    }
    if (!purged)
        messages.tell(this, u"删除记录失败！原因为“"_s + error + u"”。"_s, u"错误"_s, Icon::Error);
    更新记录总数提示();
    engine.last();
    显示当前记录();
    更新记录计数();
    刷新记录列表();
}

void RecordForm::作废框单击()
{
    QString recordOperator;
    bool found = false;
    {
        session::CurrentFile use(d->session, 别名::sj);
        found = session::选择登记记录(use.engine(), d->session.主窗口记录文件);
        if (found)
            recordOperator = use.engine().readText(u"该记录操作员"_s);
    }
    if (!found || !session::有权改动(d->session, recordOperator)) {
        d->messages().tell(this, u"对不起，您无权更改！"_s);
        d->view->选择框1->setChecked(false);
    } else if (d->editModes().mode() == session::EditMode::浏览) {
        d->editModes().进入修改();
    }
}

} // namespace record_form
