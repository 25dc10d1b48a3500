#include "record_form/record_form.h"

#include "app/app_context.h"
#include "app/edit_modes.h"
#include "record_form/choice_handlers.h"
#include "record_form/field_bindings.h"
#include "record_form/id_number_check.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "record_form/register_link.h"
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

namespace {

const QString 登记文件 = u"sj"_s;
const QString 模板文件 = u"mr"_s;
const QString 新增 = u"新增"_s;
const QString 修改 = u"修改"_s;

} // namespace

struct RecordForm::Private
{
    Private(app::AppContext &context, app::EditModes &editModes, RecordForm *form)
        : context(context), editModes(editModes), view(new RecordFormView(form)), bindings(*view),
          choices(*view, context, editModes), list(new RecordListModel(context.engine, form))
    {
    }

    app::AppContext &context;
    app::EditModes &editModes;
    RecordFormView *view;
    FieldBindings bindings;
    ChoiceHandlers choices;
    RecordListModel *list;

    store::RecordEngine &engine() { return context.engine; }
    bool 日期可保存();
    void 回到主窗口记录文件() { context.engine.select(context.主窗口记录文件); }
    QString text(const QString &edit) const { return view->edit(edit)->text(); }
};

// A date box whose text reads as no date would be stored as unset, and what
// the clerk typed would be gone without a word. A blank box is the saves' own
// concern; the text an unset issue date is shown as reads back as unset.
bool RecordForm::Private::日期可保存()
{
    for (const QString &name : {u"出生时间"_s, u"签发日期"_s}) {
        QLineEdit *box = view->edit(name);
        const QString typed = box->text();
        if (typed.isEmpty() || typed == store::dates::dateTimeText(store::dates::unset())
            || !store::dates::isUnset(store::dates::parse(typed)))
            continue;
        context.platform.messages.tell(view, name + u"输入错误！请按“2003年12月13日21时3分”的样式输入。"_s,
                                       u"错误"_s, Icon::Error);
        box->setFocus();
        return false;
    }
    return true;
}

RecordForm::RecordForm(app::AppContext &context, app::EditModes &editModes, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(context, editModes, this))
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
    d->context.返回记录号 = d->engine().recordNumber();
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
    d->回到主窗口记录文件();
    d->engine().moveTo(d->context.返回记录号);
    显示当前记录();
}

void RecordForm::更新记录总数提示()
{
    auto &engine = d->engine();
    const QString previous = engine.currentAlias();
    engine.select(登记文件);
    const int count = engine.recordCount();
    if (!previous.isEmpty())
        engine.select(previous);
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
    d->回到主窗口记录文件();
    auto &engine = d->engine();
    if (refused(engine)) {
        d->context.platform.messages.tell(this, refusal, u"提醒！"_s, Icon::Information);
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
    if (d->context.编辑状态 == 新增) {
        if (!d->context.platform.messages.askYesNo(this, u"新增的记录还没有保存，确实要放弃吗？"_s, u"询问"_s,
                                                   Answer::No))
            return;
        撤消编辑();
    }
    // Saving above refills the list, which clears the selection: then stay put.
    const QModelIndexList selected = d->view->超级列表框1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    d->回到主窗口记录文件();
    auto &engine = d->engine();
    const int recordNumber = selected.first().row() + 1;
    if (engine.recordNumber() == recordNumber)
        return;
    engine.moveTo(recordNumber);
    显示当前记录();
    更新记录计数();
}

// ---------------------------------------------------------------- record operations

bool RecordForm::有权改动(const QString &recordOperator) const
{
    return d->context.当前操作员 == recordOperator || d->context.当前操作员类型 == u"管理员"_s;
}

void RecordForm::确认保存修改()
{
    if (d->context.编辑状态 != 修改)
        return;
    if (d->context.platform.messages.askYesNo(this, u"记录已被修改，是否保存！"_s, u"询问！"_s)) {
        保存修改();
        d->editModes.启用工具条修改();
    } else {
        撤消编辑();
    }
}

bool RecordForm::可以离开当前记录()
{
    确认保存修改();
    // A refused right empties the mode (the change cannot be saved by this
    // clerk anyway); only a failed check or write leaves "修改" standing.
    return d->context.编辑状态 != 修改;
}

void RecordForm::开始新增()
{
    确认保存修改();
    d->editModes.新增前启用修改();
    // The 新增 set disables menu 添加 before any control is written, so filling
    // the form below cannot start modify mode.
    d->editModes.切换到新增();

    RecordFormView &view = *d->view;
    view.标签1->setText(u"该记录操作员："_s + d->context.当前操作员);
    view.选择框1->setVisible(true);
    view.选择框1->setChecked(false);

    auto &engine = d->engine();
    d->context.返回记录号 = engine.recordNumber();

    static const QStringList emptied{
            u"出生证编号"_s, u"新生儿姓名"_s, u"出生时间"_s,   u"出生孕周"_s,     u"体重"_s,         u"身长"_s,
            u"母亲姓名"_s,   u"母亲年龄"_s,   u"母亲身份证"_s, u"父亲姓名"_s,     u"父亲年龄"_s,     u"父亲身份证"_s,
            u"产次"_s,       u"孕次"_s,       u"母亲工作单位"_s, u"父亲工作单位"_s, u"母亲职业"_s,     u"父亲职业"_s,
            u"出生医院"_s,   u"家庭住址"_s,   u"户籍地址"_s,   u"出生编号"_s,     u"备注"_s,
    };
    for (const QString &name : emptied)
        view.edit(name)->clear();
    view.combo(u"胞胎"_s)->setCurrentIndex(0);

    view.edit(u"签发日期"_s)->setText(store::dates::dateText(d->context.platform.clock.now().date()));

    // The template stays current; both saves and undo select their file themselves.
    engine.select(模板文件);
    engine.first();
    const store::RecordRow &模板 = engine.currentRow();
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
    auto &engine = d->engine();
    auto &messages = d->context.platform.messages;
    engine.select(登记文件);
    engine.last();

    if (d->text(u"出生时间"_s).isEmpty()) {
        messages.tell(this, u"出生时间不能为空！"_s, u"错误"_s, Icon::Error);
        return false;
    }
    if (d->text(u"出生地点分类"_s).isEmpty()) {
        messages.tell(this, u"出生地点不能为空！"_s, u"提示！"_s, Icon::Information);
        d->view->edit(u"出生地点分类"_s)->setFocus();
        return false;
    }
    if (!身份证号检查(d->text(u"母亲身份证"_s))) {
        messages.tell(this, u"母亲身份证号输入错误！"_s);
        return false;
    }
    if (!身份证号检查(d->text(u"父亲身份证"_s))) {
        messages.tell(this, u"父亲身份证号输入错误！"_s);
        return false;
    }
    if (!d->日期可保存())
        return false;
    if (!engine.add(d->bindings.valuesForNew(d->context.当前操作员))) {
        // The engine names the field it refused (too wide, or a character GBK
        // cannot hold); without that the clerk cannot tell what to correct.
        QString text = u"加入记录失败！"_s;
        if (!engine.lastError().isEmpty())
            text += u'\n' + engine.lastError();
        messages.tell(this, text, u"错误"_s, Icon::Error);
        return false;
    }
    d->context.编辑状态.clear();
    d->editModes.新增保存后浏览();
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
    auto &messages = d->context.platform.messages;
    const QString shown = d->context.主窗口记录文件;
    if (!选择登记记录(engine, shown)) {
        d->回到主窗口记录文件();
        messages.tell(this, u"该记录在登记册中已不存在，不能保存！"_s, u"错误"_s, Icon::Error);
        return;
    }
    if (!有权改动(engine.readText(u"该记录操作员"_s))) {
        messages.tell(this, u"对不起，您无权更改！"_s);
        d->context.编辑状态.clear();
        d->回到主窗口记录文件();
        return;
    }
    const auto stop = [this] { d->回到主窗口记录文件(); };
    if (d->text(u"新生儿姓名"_s).isEmpty()) {
        messages.tell(this, u"姓名未输入！"_s, u"错误"_s, Icon::Error);
        return stop();
    }
    if (d->text(u"出生地点分类"_s).isEmpty()) {
        messages.tell(this, u"出生地点不能为空！"_s, u"提示！"_s, Icon::Information);
        return stop();
    }
    if (!身份证号检查(d->text(u"母亲身份证"_s))) {
        messages.tell(this, u"母亲身份证号输入错误！"_s);
        return stop();
    }
    if (!身份证号检查(d->text(u"父亲身份证"_s))) {
        messages.tell(this, u"父亲身份证号输入错误！"_s);
        return stop();
    }
    if (!d->日期可保存())
        return stop();
    const QVariantList values = d->bindings.valuesForModify();
    if (!engine.write(values)) {
        messages.tell(this, u"修改记录失败！原因为“"_s + engine.lastError() + u"”。"_s, u"错误"_s, Icon::Error);
        return stop();
    }
    d->回到主窗口记录文件();
    // The shown copy of a query result gets the same values, so the result
    // in view does not contradict the register.
    if (shown != 登记文件)
        engine.write(values);
    显示当前记录();
    刷新记录列表();
    messages.tell(this, u"修改成功！"_s, {}, Icon::Information);
    d->editModes.修改保存后浏览();
    d->context.返回记录号 = engine.recordNumber();
    d->view->edit(u"出生编号"_s)->setFocus();
    d->context.编辑状态.clear();
}

void RecordForm::撤消编辑()
{
    if (d->editModes.正在新增()) {
        显示返回记录();
    } else {
        d->回到主窗口记录文件();
        显示当前记录();
    }
    d->editModes.撤消后浏览();
    d->context.编辑状态.clear();
}

void RecordForm::删除当前记录()
{
    auto &engine = d->engine();
    auto &messages = d->context.platform.messages;
    const QString shown = d->context.主窗口记录文件;
    d->回到主窗口记录文件();
    // The register must keep one record; a query result may lose its last one.
    if (engine.currentAlias() != u"cx"_s && engine.recordCount() == 1) {
        messages.tell(this, u"这是最后一条记录，不能删除！"_s);
        return;
    }
    if (!选择登记记录(engine, shown)) {
        d->回到主窗口记录文件();
        messages.tell(this, u"该记录在登记册中已不存在，不能删除！"_s, u"错误"_s, Icon::Error);
        return;
    }
    if (!有权改动(engine.readText(u"该记录操作员"_s))) {
        d->回到主窗口记录文件();
        messages.tell(this, u"对不起，您无权删除！"_s);
        return;
    }
    const platform::Message question{u"你真的要删除当前记录吗？"_s, u"询问"_s, Icon::Question,
                                     {Answer::Yes, Answer::No}, Answer::No};
    if (messages.show(this, question) != Answer::Yes) {
        d->回到主窗口记录文件();
        return;
    }
    engine.deleteCurrent();
    bool purged = engine.purge();
    QString error = engine.lastError();
    if (purged && shown != 登记文件) {
        // The copy in view goes too, or the result would list a record that is gone.
        d->回到主窗口记录文件();
        engine.deleteCurrent();
        purged = engine.purge();
        error = engine.lastError();
    }
    d->回到主窗口记录文件();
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
    auto &engine = d->engine();
    const bool found = 选择登记记录(engine, d->context.主窗口记录文件);
    const QString recordOperator = found ? engine.readText(u"该记录操作员"_s) : QString();
    if (!found || !有权改动(recordOperator)) {
        d->context.platform.messages.tell(this, u"对不起，您无权更改！"_s);
        d->view->选择框1->setChecked(false);
    } else if (d->context.编辑状态.isEmpty()) {
        d->editModes.进入修改();
    }
    d->回到主窗口记录文件();
}

} // namespace record_form
