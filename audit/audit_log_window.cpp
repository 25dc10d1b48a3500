/*
 * Shows the audit trail in a dialog: a model feeds the log table, and the current row's full entry
 * fills the detail table and the status line. The filter fields act only when 筛选 gathers them into
 * one filter and hands it to the model; the resulting reset or row change leads to 显示明细. Waiting
 * entries are drained into the trail before the window first reads it and again before a chain
 * check. The check runs on a worker thread under a local event loop, while the export pages
 * through the model's source on the calling thread, using the filter last applied.
 */
#include "audit/audit_log_window.h"

#include "audit/audit_log_model.h"
#include "audit/core/audit_log.h"
#include "audit/core/trail_drain.h"
#include "export/core/table_export.h"
#include "session/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace audit {

namespace {

// First item of the event box; 筛选 reads index 0 as no event filter, so it has to be added before
// the real events.
const QString 全部事件 = u"全部事件"_s;
// Entries read per page of an export. 写出 takes a page shorter than this as the last one.
constexpr int 导出每批 = 5000;

// Flattens the details into one export cell. A changed item reads 记录数：10 → 12, one without a
// former value 页数：3, and the pieces are joined by ；. The values go through a single arg call, so a
// %1 inside a value is not replaced in turn.
QString 明细文字(const QList<store::AuditDetail> &details)
{
    QStringList parts;
    for (const store::AuditDetail &detail : details)
        parts << (detail.hasBefore ? u"%1：%2 → %3"_s.arg(detail.item, detail.before, detail.after)
                                   : u"%1：%2"_s.arg(detail.item, detail.after));
    return parts.join(u"；"_s);
}

QPushButton *按钮(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A QDialog makes its push buttons auto-default, and a focused one would then answer Enter;
    // with this off, Enter stays with 筛选按钮.
    button->setAutoDefault(false);
    return button;
}

} // namespace

操作日志窗口::操作日志窗口(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(u"操作日志窗口"_s);
    setWindowTitle(u"操作日志"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(960, 640);

    const QDate today = session.platform.clock.now().date();
    m_按日期 = new QCheckBox(u"日期从"_s, this);
    m_按日期->setObjectName(u"按日期"_s);
    // addMonths stops at the end of a shorter month: opened on 31 March, the range starts on the
    // last day of February.
    m_起始日期 = new QDateEdit(today.addMonths(-1), this);
    m_起始日期->setObjectName(u"起始日期"_s);
    m_截止日期 = new QDateEdit(today, this);
    m_截止日期->setObjectName(u"截止日期"_s);
    for (QDateEdit *edit : {m_起始日期, m_截止日期}) {
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        // Matches the box, which starts unchecked; from then on its toggled signal switches both
        // edits.
        edit->setEnabled(false);
    }
    connect(m_按日期, &QCheckBox::toggled, m_起始日期, &QWidget::setEnabled);
    connect(m_按日期, &QCheckBox::toggled, m_截止日期, &QWidget::setEnabled);
    m_操作员 = new QLineEdit(this);
    m_操作员->setObjectName(u"操作员"_s);
    m_事件 = new QComboBox(this);
    m_事件->setObjectName(u"事件"_s);
    m_事件->addItem(全部事件);
    m_事件->addItems(事件::全部());
    m_编号 = new QLineEdit(this);
    m_编号->setObjectName(u"出生证编号"_s);
    QPushButton *筛选按钮 = 按钮(u"筛选按钮"_s, u"筛选(&S)"_s, this);
    筛选按钮->setDefault(true);

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_按日期);
    filters->addWidget(m_起始日期);
    filters->addWidget(new QLabel(u"到"_s, this));
    filters->addWidget(m_截止日期);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(u"操作员"_s, this));
    filters->addWidget(m_操作员, 1);
    filters->addWidget(new QLabel(u"事件"_s, this));
    filters->addWidget(m_事件);
    filters->addWidget(new QLabel(u"出生证编号"_s, this));
    filters->addWidget(m_编号, 1);
    filters->addWidget(筛选按钮);

    m_model = new 日志模型(this);
    m_日志表 = new QTableView(this);
    m_日志表->setObjectName(u"日志表"_s);
    m_日志表->setModel(m_model);
    m_日志表->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_日志表->setSelectionMode(QAbstractItemView::SingleSelection);
    m_日志表->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_日志表->verticalHeader()->hide();
    m_日志表->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_日志表->horizontalHeader()->setStretchLastSection(true);
    // Widths are set after setModel because a header ignores sizes for columns it does not have
    // yet.
    const int widths[] = {70, 150, 90, 120, 100, 110};
    for (int column = 0; column < 6; ++column)
        m_日志表->setColumnWidth(column, widths[column]);

    m_明细 = new QStandardItemModel(0, 3, this);
    m_明细->setHorizontalHeaderLabels({u"项目"_s, u"原值"_s, u"新值"_s});
    m_明细表 = new QTableView(this);
    m_明细表->setObjectName(u"明细表"_s);
    m_明细表->setModel(m_明细);
    m_明细表->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_明细表->verticalHeader()->hide();
    m_明细表->setColumnWidth(0, 140);
    m_明细表->setColumnWidth(1, 300);
    m_明细表->horizontalHeader()->setStretchLastSection(true);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_日志表);
    splitter->addWidget(m_明细表);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_状态 = new QLabel(this);
    m_状态->setObjectName(u"状态"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_状态, 1);
    QPushButton *校验按钮 = 按钮(u"校验按钮"_s, u"校验日志(&C)"_s, this);
    QPushButton *导出按钮 = 按钮(u"导出按钮"_s, u"导出(&E)…"_s, this);
    QPushButton *关闭按钮 = 按钮(u"关闭按钮"_s, u"关闭"_s, this);
    buttons->addWidget(校验按钮);
    buttons->addWidget(导出按钮);
    buttons->addWidget(关闭按钮);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(筛选按钮, &QPushButton::clicked, this, [this] { 筛选(); });
    connect(m_操作员, &QLineEdit::returnPressed, this, [this] { 筛选(); });
    connect(m_编号, &QLineEdit::returnPressed, this, [this] { 筛选(); });
    connect(校验按钮, &QPushButton::clicked, this, [this] { 校验(); });
    connect(导出按钮, &QPushButton::clicked, this, [this] { 导出(); });
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);
    // The selection model is created by setModel, so this connection has to come after it. The
    // selectRow calls in this class reach 显示明细 through it.
    connect(m_日志表->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { 显示明细(); });
    // A reset clears the current row without a currentRowChanged, so the old details would stay on
    // screen if this signal were not followed too.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { 显示明细(); });

    // The entries still waiting in the record files' outboxes first: the
    // window shows the trail as it stands after every change so far.
    移入日志(session);
    QString error;
    // On success the source moves into the model, which owns it from then on. On failure the model
    // stays unopened and the status line carries the reason.
    if (std::unique_ptr<日志来源> source = 打开日志来源(session, &error); !source) {
        m_状态->setText(error);
    } else {
        m_model->open(std::move(source));
        if (m_model->rowCount() > 0)
            m_日志表->selectRow(0);
    }
}

// The number goes into the ordinary filter field and through 筛选, so the clerk can see it, change
// it or clear it like a filter typed by hand.
void 操作日志窗口::只看编号(const QString &编号)
{
    m_编号->setText(编号);
    setWindowTitle(u"操作日志 — 出生证编号 %1"_s.arg(编号));
    筛选();
}

void 操作日志窗口::筛选()
{
    store::audit::Filter filter;
    // Unchecked, both dates stay as the filter's defaults; what the disabled edits show is not
    // applied.
    if (m_按日期->isChecked()) {
        filter.from = m_起始日期->date();
        filter.to = m_截止日期->date();
    }
    filter.operatorName = m_操作员->text().trimmed();
    filter.event = m_事件->currentIndex() > 0 ? m_事件->currentText() : QString();
    filter.certificate = m_编号->text().trimmed();
    // Resets the model, which runs 显示明细 before the lines below. The message for an empty result
    // must therefore be set afterwards.
    m_model->setFilter(filter);
    if (m_model->rowCount() > 0)
        m_日志表->selectRow(0);
    else
        m_状态->setText(u"没有符合条件的记录。"_s);
}

void 操作日志窗口::显示明细()
{
    // Removing the rows keeps the three columns and their headings; clear() would drop those as
    // well.
    m_明细->removeRows(0, m_明细->rowCount());
    const int row = m_日志表->currentIndex().row();
    const std::optional<store::AuditEntry> entry = m_model->fullEntry(row);
    // With no current row there is nothing to show. The status is cleared only while the table has
    // rows: in an empty table it may hold the no-match message or the reason the trail did not
    // open.
    if (!entry) {
        if (m_model->rowCount() > 0)
            m_状态->clear();
        return;
    }
    for (const store::AuditDetail &detail : entry->details) {
        // The items belong to the model once appended. A detail without a former value leaves the
        // 原值 cell empty.
        QList<QStandardItem *> items{new QStandardItem(detail.item),
                                     new QStandardItem(detail.hasBefore ? detail.before : QString()),
                                     new QStandardItem(detail.after)};
        m_明细->appendRow(items);
    }
    m_状态->setText(
        u"第%1条：%2 %3 %4"_s.arg(entry->seq).arg(单元文字(*entry, 日志模型::时间), entry->operatorName, entry->event));
}

void 操作日志窗口::校验()
{
    移入日志(m_session);
    // A million entries take seconds: they are checked on a thread of their
    // own (the check reads through its own connection) while the window
    // answers, and 取消 stops the check, which writes nothing.
    QProgressDialog progress(u"正在校验操作日志…"_s, u"取消"_s, 0, 0, this);
    progress.setObjectName(u"校验进度"_s);
    progress.setWindowTitle(u"校验日志"_s);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Shared between the two threads, hence atomic. The plain result below is written by the
    // worker and read here only after wait() has returned.
    std::atomic<bool> stop = false;
    std::atomic<qint64> checked = 0;
    store::audit::ChainCheck check;
    const 日志校验 run = 校验日志链(m_session);
    // The worker uses this function's locals by reference, so the function must not return before
    // the thread has ended. A false from the progress callback asks the check to stop.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        check = run([&](qint64 done) {
            checked = done;
            return !stop.load();
        });
    }));
    QEventLoop loop;
    // The signal comes from the worker while the loop lives on this thread, so quit is queued: a
    // check that ends before exec() starts still ends the loop.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancelling only raises the flag. The loop goes on until the worker has seen it at its next
    // progress report and finished.
    connect(&progress, &QProgressDialog::canceled, &loop, [&stop] { stop = true; });
    // The worker may not touch widgets, so a timer on this side copies its count into the label
    // ten times a second.
    QTimer counting;
    counting.setInterval(100);
    connect(&counting, &QTimer::timeout, &progress,
            [&] { progress.setLabelText(u"正在校验操作日志…已校验%1条"_s.arg(checked.load())); });
    counting.start();
    thread->start();
    loop.exec();
    thread->wait();
    counting.stop();
    progress.hide();
    // A cancelled check has no verdict to report, even if the cancel arrived just as it finished.
    if (stop)
        return;
    auto &messages = m_session.platform.messages;
    if (check.intact) {
        messages.tell(this, u"操作日志完整：共%1条，每条都与校验值相符。"_s.arg(check.entries), u"校验日志"_s,
                      platform::Icon::Information);
        return;
    }
    // With a positive firstBad the message names the entry from which the trail can't be relied
    // on; otherwise only the reason is shown.
    const QString text = check.firstBad > 0
                             ? u"操作日志被改动过：%1\n第%2条起的记录不可信。"_s.arg(check.why).arg(check.firstBad)
                             : check.why;
    messages.tell(this, text, u"校验日志"_s, platform::Icon::Warning);
}

// Writes the filtered entries page by page, newest first, with the details as one extra last
// column. True only when the writer finished the file; count holds the rows accepted so far, even
// on failure.
bool 操作日志窗口::写出(const QString &path, int *count, QString *error) const
{
    QStringList header;
    for (int column = 0; column < 日志模型::列数; ++column)
        header << 列名(column);
    header << u"明细"_s;
    exporting::TableOptions options;
    options.sheetName = u"操作日志"_s;
    options.title = u"操作日志"_s;
    exporting::TableWriter writer(path, exporting::formatOfPath(path), header, options);
    *count = 0;
    qint64 before = 0;
    const 日志来源 &reader = m_model->source();
    QString readError;
    for (bool more = true; more;) {
        // Pages continue from the last sequence number, not from an offset, so entries added
        // meanwhile do not shift them. With 12000 unfiltered entries the pages are 12000 to 7001,
        // 7000 to 2001 and 2000 to 1; the third is short and ends the loop.
        const QList<store::AuditEntry> page = reader.page(m_model->filter(), before, 导出每批, &readError);
        if (!readError.isEmpty()) {
            *error = readError;
            return false; // the writer, unfinished, leaves nothing behind
        }
        for (const store::AuditEntry &brief : page) {
            // The page's entry is brief; the one read by its number supplies the details. If that
            // read yields nothing, the brief one is exported, so the row is not lost.
            const store::AuditEntry entry = reader.entry(brief.seq).value_or(brief);
            // Number and time are passed as values, the later columns as display text. 操作员 must
            // remain the column right after these two, or the cells would slide against the
            // header.
            QVariantList cells{entry.seq, entry.time};
            for (int column = 日志模型::操作员; column < 日志模型::列数; ++column)
                cells << 单元文字(entry, column);
            cells << 明细文字(entry.details);
            if (!writer.addRow(cells)) {
                // A refused row ends both loops; the outcome is then taken from finish() below.
                more = false;
                break;
            }
            ++*count;
        }
        // A total that is an exact multiple of the page size costs one more, empty page. The else
        // branch sees only full pages, so last() has an entry to return.
        if (page.size() < 导出每批)
            more = false;
        else
            before = page.last().seq;
    }
    if (writer.finish() == exporting::ExportResult::Written)
        return true;
    *error = writer.errorString();
    return false;
}

void 操作日志窗口::导出()
{
    // The local name hides the namespace, yet platform::Icon below still works, because a name
    // before :: is looked up among namespaces and types only.
    auto &platform = m_session.platform;
    const QString name = u"操作日志-%1.xlsx"_s.arg(platform.clock.now().date().toString(u"yyyy-MM-dd"_s));
    QString path = platform.files.saveFileName(this, u"导出操作日志"_s, name, u"XLSX文件 (*.xlsx);;CSV文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    // 写出 picks the format from the path, so a name typed without an extension gets one: 日志 becomes
    // 日志.xlsx, while 日志.csv stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".xlsx"_s;
    int count = 0;
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = 写出(path, &count, &error);
    // Override cursors stack, so this one has to be taken off before the message box opens and on
    // failure as well as success.
    QGuiApplication::restoreOverrideCursor();
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!written) {
        platform.messages.tell(this, u"操作日志没有导出。%1"_s.arg(error), u"错误"_s, platform::Icon::Error);
        return;
    }
    // The path is filled in last, so a percent sign in it can't be taken for a place marker.
    platform.messages.tell(this, u"已导出%1条操作日志到“%2”。"_s.arg(count).arg(shown), u"导出操作日志"_s,
                           platform::Icon::Information);
}

} // namespace audit
