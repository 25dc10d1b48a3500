/*
 * Balances the stock of blank forms over a period and lets the result be printed or exported. 对账
 * computes on a worker thread and stores the outcome in m_对账, which the list, 打印 and 导出 all read.
 * A valid 起 in it is the mark that there is a result; a failed run clears it. Print and export
 * therefore work from the last successful figures, not from whatever the date boxes show now.
 */
#include "ledger/reconciliation_window.h"

#include "export/core/table_export.h"
#include "ledger/ledger_table_model.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// The list, the printout and the exported file share these headings, so each row built for them
// needs its three cells in this order.
const QStringList 表头{u"项目"_s, u"出生证编号"_s, u"说明"_s};

} // namespace

// Six rows of figures come first, with the serial cell left empty and the number in the third
// column, then one row for each problem. The difference is worked out by 差额(): 100 on hand + 50
// received - 30 issued - 5 spoiled - 115 left gives 0.
QList<QStringList> 对账表格(const 对账结果 &result)
{
    QList<QStringList> rows{
        {u"期初结存"_s, QString(), QString::number(result.期初结存)},
        {u"本期入库"_s, QString(), QString::number(result.本期入库)},
        {u"本期签发"_s, QString(), QString::number(result.本期签发)},
        {u"本期作废"_s, QString(), QString::number(result.本期作废)},
        {u"期末结存"_s, QString(), QString::number(result.期末结存)},
        {u"差额"_s, QString(), QString::number(result.差额())},
    };
    for (const 对账问题 &problem : result.问题)
        rows.append({problem.类别, problem.编号, problem.说明});
    return rows;
}

ReconciliationWindow::ReconciliationWindow(session::Session &session, 表格打印 print, QWidget *parent)
    : QDialog(parent), m_session(session), m_打印(std::move(print))
{
    setObjectName(u"对账窗口"_s);
    setWindowTitle(u"空白证件对账"_s);
    auto *layout = new QVBoxLayout(this);
    auto *period = new QHBoxLayout;
    const QDate today = session.platform.clock.now().date();
    // The period offered at first runs from the first of the current month to today, by the
    // platform's clock.
    m_起 = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_起->setObjectName(u"起始日期框"_s);
    m_止 = new QDateEdit(today, this);
    m_止->setObjectName(u"截止日期框"_s);
    for (QDateEdit *edit : {m_起, m_止}) {
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
    }
    auto *run = new QPushButton(u"对　账"_s, this);
    run->setObjectName(u"对账按钮"_s);
    period->addWidget(new QLabel(u"从"_s, this));
    period->addWidget(m_起);
    period->addWidget(new QLabel(u"到"_s, this));
    period->addWidget(m_止);
    period->addWidget(run);
    period->addStretch();
    layout->addLayout(period);
    m_结果 = new QLabel(this);
    m_结果->setObjectName(u"结果标签"_s);
    m_结果->setWordWrap(true);
    layout->addWidget(m_结果);
    // The model calls back at once, while m_对账 is still in its default state with an invalid 起, so
    // the list starts empty instead of showing a row of zeros for each figure.
    m_model = new LedgerTableModel(
        表头,
        [this](int already, int) {
            return already > 0 || !m_对账.起.isValid() ? QList<QStringList>{} : 对账表格(m_对账);
        },
        this);
    auto *list = new QTableView(this);
    list->setObjectName(u"对账列表"_s);
    list->setModel(m_model);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *printButton = new QPushButton(u"打印…"_s, this);
    printButton->setObjectName(u"打印按钮"_s);
    auto *exportButton = new QPushButton(u"导出…"_s, this);
    exportButton->setObjectName(u"导出按钮"_s);
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"返回按钮"_s);
    buttons->addStretch();
    // 打印() calls m_打印 without testing it, and calling an empty std::function throws, so the button
    // must stay hidden when no function was given.
    printButton->setVisible(bool(m_打印));
    buttons->addWidget(printButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, &ReconciliationWindow::对账);
    connect(printButton, &QPushButton::clicked, this, &ReconciliationWindow::打印);
    connect(exportButton, &QPushButton::clicked, this, &ReconciliationWindow::导出);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 520);
}

// Runs one reconciliation from the two dates and puts the outcome in the label and the list. It
// returns only when the worker is done, although the window keeps handling events meanwhile.
void ReconciliationWindow::对账()
{
    // The local event loop below still delivers clicks, so this method can be entered again before
    // the first run has returned.
    if (m_对账中)
        return;
    if (m_止->date() < m_起->date()) {
        m_session.platform.messages.tell(this, u"截止日期不能早于起始日期！"_s, u"提示！"_s,
                                         platform::Icon::Information);
        return;
    }
    // Over a million issued forms the reading takes a while: it runs on a
    // thread of its own while the window answers, under a busy bar.
    const std::function<ledger::对账结果()> task = session::证件台账(m_session).对账任务(m_起->date(), m_止->date());
    QProgressDialog busy(u"正在对账…"_s, QString(), 0, 0, this);
    busy.setObjectName(u"对账进度"_s);
    busy.setWindowTitle(u"对账"_s);
    busy.setCancelButton(nullptr);
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(500);
    对账结果 result;
    // The flag goes back to false on every way out of the method, and stays true while the
    // messages below are open.
    const QScopedValueRollback running(m_对账中, true);
    // The thread writes to result and reads task by reference; both are locals here, so the method
    // must not leave before the thread has ended.
    std::unique_ptr<QThread> thread(QThread::create([&] { result = task(); }));
    QEventLoop loop;
    // The loop lives in this thread and the signal comes from the worker, so quit is queued. A
    // worker that finishes before exec() is entered still ends the loop.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The finished signal is sent slightly before the thread has really stopped. Waiting makes
    // sure of the end before result is moved and the QThread is destroyed.
    thread->wait();
    busy.hide();
    m_对账 = std::move(result);
    if (!m_对账.错误.isEmpty()) {
        m_session.platform.messages.tell(this, m_对账.错误, u"错误"_s, platform::Icon::Error);
        // Emptying the result makes 起 invalid again, so the reload below clears the list and
        // printing or exporting asks for a new run.
        m_对账 = {};
    } else {
        const QString sum = u"期初结存%1 + 本期入库%2 = 本期签发%3 + 本期作废%4 + 期末结存%5"_s.arg(m_对账.期初结存)
                                .arg(m_对账.本期入库)
                                .arg(m_对账.本期签发)
                                .arg(m_对账.本期作废)
                                .arg(m_对账.期末结存);
        // A difference of 0 is not enough to agree: a skipped run of forms is still on hand and
        // balances, yet counts as a problem. The text then gives a difference of 0 and one
        // problem.
        m_结果->setText(m_对账.相符()
                            ? sum + u"，账证相符。"_s
                            : sum + u"，差额%1，有%2处问题，见下表。"_s.arg(m_对账.差额()).arg(m_对账.问题.size()));
    }
    m_model->reload();
}

void ReconciliationWindow::打印()
{
    if (!m_对账.起.isValid()) {
        m_session.platform.messages.tell(this, u"请先对账！"_s, u"提示！"_s, platform::Icon::Information);
        return;
    }
    // The figures and every problem, as the list shows them, after the sum in words.
    QList<QStringList> rows{{u"合计"_s, QString(), m_结果->text()}};
    // The sum from the label leads, then the same rows as in the list; the three widths passed
    // below go with the three headings.
    rows << 对账表格(m_对账);
    m_打印(this,
           u"空白证件对账 %1 至 %2"_s.arg(m_对账.起.toString(u"yyyy-MM-dd"_s), m_对账.止.toString(u"yyyy-MM-dd"_s)),
           表头, rows, {200, 330, 430});
}

void ReconciliationWindow::导出()
{
    if (!m_对账.起.isValid()) {
        m_session.platform.messages.tell(this, u"请先对账！"_s, u"提示！"_s, platform::Icon::Information);
        return;
    }
    const QString suggested = QDir(m_session.root)
                                  .filePath(u"空白证件对账%1至%2.xlsx"_s.arg(m_对账.起.toString(u"yyyyMMdd"_s),
                                                                             m_对账.止.toString(u"yyyyMMdd"_s)));
    const QString path =
        m_session.platform.files.saveFileName(this, u"导出对账结果"_s, suggested, u"Excel 工作簿 (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    exporting::TableOptions options;
    options.sheetName = u"对账"_s;
    options.title =
        u"空白证件对账 %1 至 %2"_s.arg(m_对账.起.toString(u"yyyy-MM-dd"_s), m_对账.止.toString(u"yyyy-MM-dd"_s));
    const QList<QStringList> rows = 对账表格(m_对账);
    qsizetype next = 0;
    QString error;
    // The export pulls its rows one by one: the callback fills the row and returns true, and
    // returns false once next has reached the end. The row is cleared first, so that no cells of
    // the previous one remain in it.
    const auto result = exporting::exportTable(
        path, exporting::TableFormat::Xlsx, 表头,
        [&](QVariantList &row) {
            if (next >= rows.size())
                return false;
            row.clear();
            for (const QString &cell : rows.at(next++))
                row.append(cell);
            return true;
        },
        options, &error);
    // Only a written file and a failure are reported; any other result ends without a message.
    if (result == exporting::ExportResult::Written)
        m_session.platform.messages.tell(this, u"对账结果已导出到：\n"_s + QDir::toNativeSeparators(path), u"提示！"_s,
                                         platform::Icon::Information);
    else if (result == exporting::ExportResult::Failed)
        m_session.platform.messages.tell(this, error, u"错误"_s, platform::Icon::Error);
}

} // namespace ledger
