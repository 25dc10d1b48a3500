/*
 * Counts births over a chosen date range and shows the figures as charts and tables on five tabs.
 * The constructor builds the controls and queues a first count; 开始统计 hands the range, grouping and
 * record file to m_run, whose callback passes the outcome to 统计完成, and 显示结果 redraws the tabs from
 * m_result. Saving, exporting and printing work from what the tabs hold, without counting again,
 * and do nothing until there is a result. m_pages and m_tabs share one index, so the pages must be
 * added in the order 显示结果 fills them.
 */
#include "statistics/statistics_window.h"

#include "export/core/table_export.h"
#include "session/session.h"
#include "statistics/chart_file.h"
#include "statistics/statistics_charts.h"
#include "statistics/statistics_pages.h"
#include "statistics/statistics_tables.h"
#include "store/aliases.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

const QString 程序名 = u"岫禾出生医学证明管理系统v2.05"_s;

// The full path in the platform's own notation, for messages: the clerk can then find the file
// even if a relative name was typed.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

统计分析窗口::统计分析窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_run(this)
{
    setObjectName(u"统计分析窗口"_s);
    setWindowTitle(u"统计分析"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1120, 720);

    // The session's clock gives the date, not the system call. The range starts as the whole
    // calendar year, so it also covers days still to come.
    const QDate today = session.platform.clock.now().date();
    m_from = new QDateEdit(QDate(today.year(), 1, 1), this);
    m_from->setObjectName(u"开始日期"_s);
    m_to = new QDateEdit(QDate(today.year(), 12, 31), this);
    m_to->setObjectName(u"结束日期"_s);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setDisplayFormat(u"yyyy年MM月dd日"_s);
        edit->setCalendarPopup(true);
    }
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(u"分组方式"_s);
    m_grouping->addItem(u"按月"_s, int(分组::按月));
    m_grouping->addItem(u"按季度"_s, int(分组::按季));
    m_grouping->addItem(u"按年"_s, int(分组::按年));
    m_scope = new QComboBox(this);
    m_scope->setObjectName(u"统计范围"_s);
    const session::Register &登记 = session.登记;
    // Each scope item carries a file alias as its data; 所选文件别名 reads it back, and the text is for
    // display and headings.
    m_scope->addItem(u"全部登记（%1条）"_s.arg(登记.登记记录数()), store::别名::sj);
    if (登记.查询模式()) {
        // What is in view comes first: a clerk who has narrowed the register means those records.
        m_scope->insertItem(0, u"查询结果：%1（%2条）"_s.arg(登记.记录范围()).arg(登记.记录数()), 登记.显示文件别名());
        // Inserting above the current item leaves 全部登记 selected, now at index 1, so the query
        // result has to be selected explicitly.
        m_scope->setCurrentIndex(0);
    }
    m_start = new QPushButton(u"统　计"_s, this);
    m_start->setObjectName(u"按钮统计"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"进度条"_s);
    m_cancel = new QPushButton(u"取　消"_s, this);
    m_cancel->setObjectName(u"按钮取消"_s);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"统计说明"_s);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(u"出生时间从"_s, this));
    choices->addWidget(m_from);
    choices->addWidget(new QLabel(u"到"_s, this));
    choices->addWidget(m_to);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(u"分组"_s, this));
    choices->addWidget(m_grouping);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(u"范围"_s, this));
    choices->addWidget(m_scope, 1);
    choices->addWidget(m_start);

    auto *state = new QHBoxLayout;
    state->addWidget(m_summary, 1);
    state->addWidget(m_progress);
    state->addWidget(m_cancel);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"统计页"_s);
    // The order is fixed: 显示结果 fills the tables by index 0 to 4 and sets charts on 0 to 3. A page
    // added or moved here needs the same change there.
    添加页(u"出生人数"_s, u"出生人数"_s, true);
    添加页(u"分娩方式"_s, u"分娩方式"_s, true);
    添加页(u"剖腹产率、早产率、低体重率"_s, u"比率"_s, true);
    添加页(u"出生体重分布"_s, u"体重分布"_s, true);
    添加页(u"多胎与畸形"_s, u"多胎畸形"_s, false);

    m_saveChart = new QPushButton(u"保存图表…"_s, this);
    m_saveChart->setObjectName(u"按钮保存图表"_s);
    m_exportTables = new QPushButton(u"导出表格…"_s, this);
    m_exportTables->setObjectName(u"按钮导出表格"_s);
    m_print = new QPushButton(u"打　印…"_s, this);
    m_print->setObjectName(u"按钮打印"_s);
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"按钮返回"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveChart);
    buttons->addWidget(m_exportTables);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addWidget(back);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(state);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a date field would
    // then press one of them.
    for (QPushButton *button : {m_start, m_cancel, m_saveChart, m_exportTables, m_print, back})
        button->setAutoDefault(false);

    m_progressTimer = new QTimer(this);
    // Progress is polled ten times a second instead of being reported for each record read.
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { 显示进度(); });
    connect(m_start, &QPushButton::clicked, this, [this] { 开始统计(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { 取消统计(); });
    connect(m_saveChart, &QPushButton::clicked, this, [this] { 保存图表(); });
    connect(m_exportTables, &QPushButton::clicked, this, [this] { 导出表格(); });
    connect(m_print, &QPushButton::clicked, this, [this] { 打印(); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Saving a picture depends on the tab as well as on a result, so the button is judged again at
    // each tab change. m_result is tested first, so without one the page is not looked up.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this] { m_saveChart->setEnabled(m_result && m_pages.at(m_tabs->currentIndex()).图); });

    // Start state: progress bar and cancel button hidden, and, as there is no result yet, the
    // three output buttons disabled.
    设为运行中(false);
    显示结果();
    // The figures of this year come up by themselves once the window shows.
    QTimer::singleShot(0, this, [this] { 开始统计(); });
}

// Nothing is deleted by hand: the widgets, models and timer have the dialog as their Qt parent,
// directly or through the widget they were placed in.
统计分析窗口::~统计分析窗口() = default;

// Appends one page to m_tabs and to m_pages, which keeps their indexes equal. Without a chart 图
// stays null, and the code that saves, shows or prints a chart tests for that or stays within the
// chart pages.
void 统计分析窗口::添加页(const QString &name, const QString &objectName, bool withChart)
{
    页 page;
    page.名称 = name;
    page.模型 = new QStandardItemModel(this);
    page.表 = new QTableView(this);
    page.表->setObjectName(u"表格"_s + objectName);
    page.表->setModel(page.模型);
    page.表->verticalHeader()->hide();
    page.表->setAlternatingRowColors(true);
    page.表->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (withChart) {
        page.图 = new QChartView(this);
        page.图->setObjectName(u"图表"_s + objectName);
        page.图->setRenderHint(QPainter::Antialiasing);
        page.图->setMinimumSize(360, 260);
        auto *splitter = new QSplitter(Qt::Horizontal, this);
        splitter->addWidget(page.图);
        splitter->addWidget(page.表);
        // The chart gets the larger part: its period labels need the room.
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        // The starting widths have the same 3 to 2 ratio as the stretch factors, so resizing the
        // window keeps the proportion.
        splitter->setSizes({660, 440});
        m_tabs->addTab(splitter, name);
    } else {
        m_tabs->addTab(page.表, name);
    }
    m_pages.append(page);
}

QString 统计分析窗口::所选文件别名() const
{
    return m_scope->currentData().toString();
}

void 统计分析窗口::开始统计()
{
    // Range and grouping are read from the controls once; the callback keeps its own copy, so
    // changing a control during the run cannot relabel the figures being counted.
    const 统计条件 condition{m_from->date(), m_to->date(), 分组(m_grouping->currentData().toInt())};
    // Equal dates pass, so a single day can be counted.
    if (condition.起 > condition.止) {
        m_session.platform.messages.tell(this, u"开始日期不能晚于结束日期。"_s, u"提示！"_s,
                                         platform::Icon::Information);
        m_from->setFocus();
        return;
    }
    const QString scope = m_scope->currentText();
    m_run.开始(m_session.engine.file(所选文件别名()).reopener(), condition,
               [this, condition, scope](std::optional<统计结果> result, const QString &error) {
                   m_shownCondition = condition;
                   m_shownScope = scope;
                   统计完成(std::move(result), error);
               });
    设为运行中(true);
}

void 统计分析窗口::取消统计()
{
    // m_result is left alone: figures from an earlier count stay on the tabs and can still be
    // saved, exported or printed.
    m_run.取消();
    设为运行中(false);
    m_summary->setText(u"统计已取消。"_s);
}

void 统计分析窗口::统计完成(std::optional<统计结果> result, const QString &error)
{
    // The running state ends first, for success and failure alike, so the timer no longer polls
    // while a message is up.
    设为运行中(false);
    if (!result) {
        m_session.platform.messages.tell(this, u"统计没有完成：%1"_s.arg(error), u"错误"_s, platform::Icon::Error);
        return;
    }
    m_result = std::move(result);
    显示结果();
}

void 统计分析窗口::显示进度()
{
    const int total = m_run.总数();
    // A range of 0 to 0 would make Qt show a busy bar, hence at least 1. The value is capped
    // because QProgressBar ignores one outside its range: 250 read of 200 shows 200, and 0 of 0
    // shows 0 of 1.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(std::min(m_run.已读(), std::max(total, 1)));
}

void 统计分析窗口::设为运行中(bool running)
{
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    if (running) {
        m_summary->setText(u"正在统计……"_s);
        // Shows a busy bar until the first timer tick, 100 ms later, sets real numbers.
        m_progress->setRange(0, 0);
        m_progressTimer->start();
    } else {
        m_progressTimer->stop();
    }
}

// Called from the constructor with no result, when it just disables the output buttons, and from
// 统计完成 with a new one. The tables and charts take their grouping from m_shownCondition, not from
// the combo box, which may have been changed since.
void 统计分析窗口::显示结果()
{
    const bool shown = m_result.has_value();
    m_saveChart->setEnabled(shown && m_pages.at(m_tabs->currentIndex()).图);
    m_exportTables->setEnabled(shown);
    m_print->setEnabled(shown);
    if (!shown)
        return;
    const 统计结果 &result = *m_result;
    const 分组 grouping = m_shownCondition.分组方式;
    填出生人数表(*m_pages[0].模型, result, grouping);
    填分娩方式表(*m_pages[1].模型, result, grouping);
    填比率表(*m_pages[2].模型, result, grouping);
    填体重分布表(*m_pages[3].模型, result);
    填多胎畸形表(*m_pages[4].模型, result, grouping);
    // In page order, one for each of the first four pages. The fifth page has no chart view, so
    // the loop below must stop before it.
    QChart *charts[] = {出生人数图(result, grouping), 分娩方式图(result), 比率图(result, grouping), 体重分布图(result)};
    for (int i = 0; i < 4; ++i) {
        // The view lets go of the chart it showed without deleting it.
        QChart *old = m_pages[i].图->chart();
        m_pages[i].图->setChart(charts[i]);
        delete old;
    }
    // Widths are fitted after filling, because they depend on the new cell texts.
    for (const 页 &page : std::as_const(m_pages))
        page.表->resizeColumnsToContents();

    QString summary =
        u"%1：出生%2人，作废%3条（不计入出生）"_s.arg(标题文字()).arg(result.合计.出生).arg(result.合计.作废);
    if (result.出生时间未填 > 0)
        summary += u"；另有%1条记录出生时间未填，不在任何期间"_s.arg(result.出生时间未填);
    // The full stop is added last because the clause on missing birth times is there only when
    // such records exist.
    m_summary->setText(summary + u"。"_s);
}

// Describes the count on show, for example “2024年1月1日至2024年12月31日，按月，全部登记（350条）”. It serves the
// summary line, saved charts, exported tables and printed pages, so they agree.
QString 统计分析窗口::标题文字() const
{
    const QString grouping = m_shownCondition.分组方式 == 分组::按月   ? u"按月"_s
                             : m_shownCondition.分组方式 == 分组::按季 ? u"按季度"_s
                                                                       : u"按年"_s;
    return u"%1至%2，%3，%4"_s.arg(m_shownCondition.起.toString(u"yyyy年M月d日"_s),
                                   m_shownCondition.止.toString(u"yyyy年M月d日"_s), grouping, m_shownScope);
}

void 统计分析窗口::保存图表()
{
    const 页 &page = m_pages.at(m_tabs->currentIndex());
    if (!m_result || !page.图)
        return;
    // The suggested name stops at the first 、: “剖腹产率、早产率、低体重率” gives “统计图-剖腹产率.png”. A name
    // without that mark is used whole.
    const QString suggested =
        QDir(m_session.root).absoluteFilePath(u"统计图-%1.png"_s.arg(page.名称.section(u'、', 0, 0)));
    QString path =
        m_session.platform.files.saveFileName(this, u"保存图表"_s, suggested, u"PNG图片 (*.png);;PDF文件 (*.pdf)"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".png"_s;
    QString error;
    // A picture taken away from the window must still say what it counts.
    QChart *chart = page.图->chart();
    // This is the very chart on screen, so its title is kept and put back before the outcome is
    // looked at; otherwise a failed save would leave the longer title in the window.
    const QString title = chart->title();
    // Chart titles are drawn as rich text. The line break relies on that, and the heading is
    // escaped so that a < or & in the query description shows as typed.
    chart->setTitle(title + u"<br>"_s + 标题文字().toHtmlEscaped());
    const bool saved = 保存图表文件(chart, path, &error);
    chart->setTitle(title);
    if (!saved) {
        m_session.platform.messages.tell(this, error, u"错误"_s, platform::Icon::Error);
        return;
    }
    m_session.platform.messages.tell(this, u"图表已保存到“%1”。"_s.arg(shownPath(path)), u"保存完成"_s,
                                     platform::Icon::Information);
}

void 统计分析窗口::导出表格()
{
    if (!m_result)
        return;
    // Exports the table of the current tab alone; printing takes all the pages.
    const 页 &page = m_pages.at(m_tabs->currentIndex());
    const QString name = page.名称.section(u'、', 0, 0);
    const QString suggested = QDir(m_session.root).absoluteFilePath(u"出生统计-%1.xlsx"_s.arg(name));
    QString path = m_session.platform.files.saveFileName(this, u"导出统计表"_s, suggested,
                                                         u"Excel工作簿 (*.xlsx);;CSV文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".xlsx"_s;
    exporting::TableOptions options;
    // The sheet gets the short name, while the title above the table carries the full page name
    // and what was counted.
    options.sheetName = name;
    options.title = page.名称 + u"（"_s + 标题文字() + u"）"_s;
    QString error;
    // The format comes from the path's suffix, so the default .xlsx has to be added before this
    // call. Any result but Written is reported as a failure.
    if (exporting::exportModel(*page.模型, path, exporting::formatOfPath(path), options, &error) !=
        exporting::ExportResult::Written) {
        m_session.platform.messages.tell(this, error, u"错误"_s, platform::Icon::Error);
        return;
    }
    m_session.platform.messages.tell(this, u"统计表已导出到“%1”。"_s.arg(shownPath(path)), u"导出完成"_s,
                                     platform::Icon::Information);
}

void 统计分析窗口::打印()
{
    if (!m_result)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"出生统计"_s);
    printer.setCreator(程序名);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!m_session.platform.printers.printerInstalled()) {
        // No printer installed: the pages go to a PDF file the clerk names.
        QString path = m_session.platform.files.saveFileName(this, u"没有安装打印机，请选择统计表存为PDF文件的位置"_s,
                                                             QDir(m_session.root).absoluteFilePath(u"出生统计.pdf"_s),
                                                             u"PDF 文件 (*.pdf)"_s);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += u".pdf"_s;
        // A4 is set for the PDF because there is no printer to take a paper size from; the branch
        // for an installed printer sets none here.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
    } else if (!m_session.platform.printers.preparePrinter(printer, this)) {
        // Ends without a message when the printer was not prepared.
        return;
    }
    // The list borrows the charts and models of the tabs, so printing shows the same figures as
    // the window. A page without a chart passes null.
    QList<统计页> pages;
    for (const 页 &page : std::as_const(m_pages))
        pages.append({page.名称, page.图 ? page.图->chart() : nullptr, page.模型});
    if (!印统计页(printer, u"出生统计（%1）"_s.arg(标题文字()), pages))
        m_session.platform.messages.tell(this, u"统计表没有打印出来：打印机无法开始打印。"_s, u"错误"_s,
                                         platform::Icon::Error);
}

} // namespace statistics
