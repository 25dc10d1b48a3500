#include "record_form/record_form.h"

#include "record_form/choice_handlers.h"
#include "record_form/field_bindings.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;

namespace record_form {

namespace {

// The list is given a long register in parts; the rows up to `row` are given now.
void offerThrough(QAbstractItemModel &model, int row)
{
    while (row >= model.rowCount() && model.canFetchMore({}))
        model.fetchMore({});
}

// End in the list means the register's last record, not the last row given so far.
class ListEndKey : public QObject
{
public:
    ListEndKey(QAbstractItemModel &model, QObject *parent) : QObject(parent), m_model(model) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_End)
            offerThrough(m_model, std::numeric_limits<int>::max() - 1);
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemModel &m_model;
};

} // namespace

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
    // The program is writing the controls: that is no input of the clerk's.
    bool showing = false;
    // The program is putting the list's current row where the shown record is.
    bool syncing = false;
    // The row the gate just kept the clerk from: a click reports it more than once.
    int refusedRow = -1;

    session::Register &登记() { return session.登记; }
    session::输入快照 快照() const
    {
        session::输入快照 snapshot{bindings.valuesForModify(), {}};
        for (const QLineEdit *box : view->edits())
            snapshot.boxes.insert(box->objectName(), box->text());
        return snapshot;
    }
    // A refusal names a control or, after the data check, a field whose box
    // has a name of its own (母亲身份证号 is typed into 母亲身份证).
    QLineEdit *框(const QString &name) const
    {
        if (QLineEdit *box = view->edit(name))
            return box;
        const FieldBinding *binding = FieldBindings::forField(name);
        return binding ? view->edit(binding->controls.first()) : nullptr;
    }
};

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
    list->installEventFilter(new ListEndKey(*d->list, list));
    // A click and the list's keys (arrows, PageUp/PageDown, Home/End) all move
    // the current row; each such move is a way out of the shown record.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!d->syncing && current.isValid() && current.row() != d->refusedRow)
            列表行改变(current.row());
    });
    // While adding, the row of the record shown before is current without a
    // highlight: a click on it is a way out too.
    connect(list, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (d->登记().编辑状态() == session::EditMode::新增 && index.isValid() && index.row() != d->refusedRow)
            列表行改变(index.row());
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        const QModelIndex index = list->indexAt(at);
        // The status bar says a right-click leaves a query, and the list is
        // the largest place to click: its blank part does so at once, a row
        // offers it beside the record's history.
        if (!index.isValid()) {
            d->登记().离开查询(this);
            return;
        }
        const QString number = d->登记().显示文件().readAt(index.row() + 1, u"出生证编号"_s).toString();
        auto *menu = new QMenu(this);
        menu->setObjectName(u"记录菜单"_s);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *history = menu->addAction(u"历史(&H)…"_s);
        history->setObjectName(u"菜单历史"_s);
        // The trail is the administrators' to read, as 工具 → 操作日志 is.
        history->setEnabled(d->session.是管理员());
        connect(history, &QAction::triggered, this, [this, number] { emit historyRequested(number); });
        // The forms the record was given, issued and spoiled: the ledger's side of its history.
        QAction *forms = menu->addAction(u"证件记录(&Z)…"_s);
        forms->setObjectName(u"菜单证件记录"_s);
        connect(forms, &QAction::triggered, this, [this, number] { emit formHistoryRequested(number); });
        if (d->登记().查询模式()) {
            QAction *leave = menu->addAction(u"退出查询(&Q)"_s);
            leave->setObjectName(u"菜单退出查询"_s);
            connect(leave, &QAction::triggered, this, [this] { d->登记().离开查询(this); });
        }
        menu->popup(list->viewport()->mapToGlobal(at));
    });
    connect(d->view->选择框1, &QCheckBox::clicked, this, [this] { 作废框单击(); });
    connectInputReports();

    session::Register &登记 = d->登记();
    connect(&登记, &session::Register::recordShown, this, [this] { 显示当前记录(); });
    connect(&登记, &session::Register::listChanged, this, [this] {
        d->list->refill(d->登记().显示文件别名());
        同步列表();
    });
    connect(&登记, &session::Register::recordHintChanged, d->view->提示3, &QLabel::setText);
    connect(&登记, &session::Register::counterChanged, this, &RecordForm::recordCounterChanged);
    connect(&登记, &session::Register::focusRequested, this, [this](const QString &field) {
        if (QLineEdit *box = d->框(field))
            box->setFocus();
    });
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

void RecordForm::connectInputReports()
{
    RecordFormView &view = *d->view;
    for (QLineEdit *box : view.edits())
        connect(box, &QLineEdit::textChanged, this, [this] { 报告输入(); });
    for (QRadioButton *button : view.radios())
        connect(button, &QRadioButton::toggled, this, [this] { 报告输入(); });
    for (QComboBox *box : view.combos())
        connect(box, &QComboBox::currentIndexChanged, this, [this] { 报告输入(); });
    connect(view.选择框1, &QCheckBox::toggled, this, [this] { 报告输入(); });
}

void RecordForm::报告输入()
{
    if (!d->showing)
        d->登记().已输入(d->快照());
}

// ---------------------------------------------------------------- showing

void RecordForm::显示当前记录()
{
    d->showing = true;
    d->bindings.show(d->登记().显示记录());
    d->showing = false;
    d->登记().已显示(d->快照());
    同步列表();
}

void RecordForm::同步列表()
{
    QTreeView *list = d->view->超级列表框1;
    QItemSelectionModel *selection = list->selectionModel();
    d->syncing = true;
    const session::Register &登记 = d->登记();
    const int row = 登记.记录号() - 1;
    // A record beyond the rows given so far (尾记录, a jump from elsewhere) is
    // still the list's current row: the list is given the rows up to it.
    offerThrough(*d->list, row);
    if (row < 0 || row >= d->list->rowCount()) {
        selection->clear();
    } else {
        const QModelIndex index = d->list->index(row, 0);
        // The new record is not in the list yet: nothing is highlighted, while
        // the current row stays (a list without one would take the first row
        // as current the moment it gets the focus).
        const bool adding = 登记.编辑状态() == session::EditMode::新增;
        // The view finds a row by searching out from the last one it looked
        // at: letting go of the old row first spares a long register's far
        // jump more than one such search.
        if (selection->currentIndex().row() != row)
            selection->clear();
        selection->setCurrentIndex(index, adding ? QItemSelectionModel::Clear
                                                 : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(index);
    }
    d->syncing = false;
}

void RecordForm::列表行改变(int row)
{
    const int shownBefore = d->登记().记录号();
    // The gate may keep the clerk here; the row then goes back once the view
    // has finished handling the click or key that moved it.
    if (d->登记().移到(row + 1, this) && d->登记().记录号() != shownBefore)
        return;
    d->refusedRow = row;
    QTimer::singleShot(0, this, [this] {
        d->refusedRow = -1;
        同步列表();
    });
}

// ---------------------------------------------------------------- navigation

void RecordForm::首记录()
{
    d->登记().告知(this, d->登记().首记录(this));
}

void RecordForm::尾记录()
{
    d->登记().告知(this, d->登记().尾记录(this));
}

void RecordForm::上一记录()
{
    d->登记().告知(this, d->登记().上一记录(this));
}

void RecordForm::下一记录()
{
    d->登记().告知(this, d->登记().下一记录(this));
}

// ---------------------------------------------------------------- record operations

void RecordForm::开始新增()
{
    d->登记().开始新增(this);
}

void RecordForm::保存()
{
    session::Register &登记 = d->登记();
    const bool adding = 登记.编辑状态() == session::EditMode::新增;
    if (!登记.告知(this, 登记.保存(this)) || !adding)
        return;
    // The form keeps what was entered, but a record saved voided must lose its
    // void box at once, or unticking it and saving again would revive it.
    d->showing = true;
    d->bindings.showStateLine(登记.当前记录());
    d->showing = false;
    登记.已显示(d->快照());
    同步列表();
}

void RecordForm::撤消编辑()
{
    // Writes no control itself; the form is refilled when the register emits recordShown.
    d->登记().撤消编辑();
}

void RecordForm::删除当前记录()
{
    d->登记().告知(this, d->登记().删除(
                             [this](const QString &line) {
                                 const platform::Message question{u"你真的要删除当前记录吗？\n"_s + line,
                                                                  u"询问"_s,
                                                                  Icon::Question,
                                                                  {Answer::Yes, Answer::No},
                                                                  Answer::No};
                                 return d->session.platform.messages.show(this, question) == Answer::Yes;
                             },
                             this));
}

void RecordForm::作废框单击()
{
    if (!d->登记().告知(this, d->登记().作废框单击()))
        d->view->选择框1->setChecked(false);
}

} // namespace record_form
