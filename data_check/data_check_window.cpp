/*
 * Runs the register check on the GUI thread and shows its findings in a sortable table. The check
 * calls back into the window as it reads, and each callback lets Qt handle waiting events, so
 * buttons work in the middle of the run. For that reason cancelling and closing only set flags,
 * which the callback and the end of the run then act on. Finished findings go to the model, and
 * from there a double-click leads to the record and the export writes them to a file.
 */
#include "data_check/data_check_window.h"

#include "data_check/core/findings_file.h"
#include "session/session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace data_check {

数据检查窗口::数据检查窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_范围(new QLabel(this)), m_结果(new QLabel(this)),
      m_进度条(new QProgressBar(this)), m_取消(new QPushButton(u"取消"_s, this)),
      m_重新检查(new QPushButton(u"重新检查"_s, this)), m_导出(new QPushButton(u"导出…"_s, this)),
      m_列表(new QTableView(this))
{
    setObjectName(u"数据检查窗口"_s);
    setWindowTitle(u"数据检查"_s);
    resize(860, 520);

    const session::Register &登记 = m_session.登记;
    m_范围->setObjectName(u"检查范围"_s);
    m_范围->setText(登记.查询模式() ? u"检查范围：查询结果（%1），共%2条记录"_s.arg(登记.记录范围()).arg(登记.记录数())
                                    : u"检查范围：全部记录，共%1条"_s.arg(登记.记录数()));
    m_结果->setObjectName(u"检查结果"_s);
    m_进度条->setObjectName(u"检查进度"_s);
    m_取消->setObjectName(u"取消"_s);
    m_重新检查->setObjectName(u"重新检查"_s);
    m_导出->setObjectName(u"导出"_s);
    auto *关闭 = new QPushButton(u"关闭"_s, this);
    关闭->setObjectName(u"关闭"_s);
    m_列表->setObjectName(u"问题列表"_s);

    m_列表->setModel(&m_model);
    m_列表->setSortingEnabled(true);
    // Needs the model set above, since the sort is passed to it. Column 0 ascending is the order
    // the check delivers; a later header click also holds for the next check.
    m_列表->sortByColumn(0, Qt::AscendingOrder);
    m_列表->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_列表->setSelectionMode(QAbstractItemView::SingleSelection);
    m_列表->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_列表->setWordWrap(false);
    m_列表->verticalHeader()->hide();
    m_列表->horizontalHeader()->setStretchLastSection(true);
    // Widths take effect only now that the model has given the header its sections. The last
    // column has none because it stretches.
    m_列表->setColumnWidth(0, 70);
    m_列表->setColumnWidth(1, 110);
    m_列表->setColumnWidth(2, 100);
    m_列表->setColumnWidth(3, 150);

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_进度条, 1);
    progressRow->addWidget(m_取消);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_结果, 1);
    buttons->addWidget(m_重新检查);
    buttons->addWidget(m_导出);
    buttons->addWidget(关闭);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_范围);
    layout->addLayout(progressRow);
    layout->addWidget(m_列表, 1);
    layout->addLayout(buttons);

    connect(m_取消, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    connect(m_重新检查, &QPushButton::clicked, this, [this] { 开始检查(); });
    connect(m_导出, &QPushButton::clicked, this, [this] { 导出(); });
    // reject is virtual, so this reaches the override below and a click during a check is held
    // back there.
    connect(关闭, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_列表, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { 显示记录(index); });
    结束检查();
    m_结果->setText(QString());
}

void 数据检查窗口::开始检查()
{
    // The check handles events while it runs, so a second start could arrive inside the first.
    if (m_checking)
        return;
    m_checking = true;
    m_cancelRequested = false;
    m_model.setFindings({});
    m_取消->setEnabled(true);
    m_重新检查->setEnabled(false);
    // Stays off after a failed or cancelled check; only a completed one with findings turns it on
    // again.
    m_导出->setEnabled(false);
    m_结果->setText(u"正在检查…"_s);
    // At least 1, because a range of 0 to 0 makes QProgressBar show an endless busy bar.
    m_进度条->setRange(0, std::max(m_session.登记.记录数(), 1));
    m_进度条->setValue(0);

    检查结果 result;
    QString error;
    const bool read = 检查记录文件(
        m_session.engine.file(m_session.登记.显示文件别名()), m_session.platform.clock.now(),
        [this](int done, int total) { return 进度(done, total); }, &result, &error);
    // A million findings are ordered in one turn of the event loop and shown
    // in the next, the window still busy with the check meanwhile.
    FindingsModel::Ordered found;
    if (read && !result.已取消) {
        found = m_model.ordered(std::move(result.发现列表));
        // User input stays queued here: a header click between ordering and showing would change
        // the sort and leave the prepared order stale.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Cleared before the outcome is reported, so that closing from here on goes straight through.
    m_checking = false;
    结束检查();
    if (!read) {
        m_结果->setText(u"检查没有完成。"_s);
        m_session.platform.messages.tell(this, u"无法检查记录：%1"_s.arg(error), u"错误"_s, platform::Icon::Error);
    } else if (result.已取消) {
        m_结果->setText(u"检查已取消。"_s);
    } else {
        // Progress comes only now and then, so the last call may have left the bar short of its
        // end.
        m_进度条->setValue(m_进度条->maximum());
        // Taken before the move below empties the list.
        const qsizetype count = found.findings.size();
        m_model.show(std::move(found));
        // With 500 records, 3 of them voided, and 2 findings the text reads
        // 共检查500条记录（其中作废3条，不检查），发现2个问题。 Without voided records the bracket is left out.
        const QString voided = result.作废数 > 0 ? u"（其中作废%1条，不检查）"_s.arg(result.作废数) : QString();
        m_结果->setText(count == 0 ? u"共检查%1条记录%2，没有发现问题。"_s.arg(result.记录数).arg(voided)
                                   : u"共检查%1条记录%2，发现%3个问题。"_s.arg(result.记录数).arg(voided).arg(count));
        m_导出->setEnabled(count > 0);
    }
    // Carries out a close asked for during the check, now that nothing on the stack still uses the
    // window's members.
    if (m_closeRequested)
        QDialog::reject();
}

bool 数据检查窗口::进度(int done, int total)
{
    m_进度条->setMaximum(std::max(total, 1));
    // QProgressBar ignores a value beyond its maximum, so 120 of 100 is set as 100.
    m_进度条->setValue(std::min(done, m_进度条->maximum()));
    // The window is repainted and 取消 can be pressed while the register is read.
    QApplication::processEvents();
    // Read after the events are handled, so a click on 取消 in this very call already stops the
    // check.
    return !m_cancelRequested;
}

// Leaves 导出 alone, since that depends on the findings and not on the check being over.
void 数据检查窗口::结束检查()
{
    m_取消->setEnabled(false);
    m_重新检查->setEnabled(true);
}

void 数据检查窗口::reject()
{
    // Closing mid-check stops the check first; the window closes once it has.
    if (m_checking) {
        m_cancelRequested = true;
        m_closeRequested = true;
        return;
    }
    QDialog::reject();
}

void 数据检查窗口::显示记录(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The view sits on the model without a proxy, so its row can be looked up there directly.
    m_session.登记.移到(m_model.finding(index.row()).记录号, this);
}

void 数据检查窗口::导出()
{
    platform::Platform &seams = m_session.platform;
    const QString suggested = QDir(m_session.root).absoluteFilePath(默认文件名(seams.clock.now().date()));
    QString path =
        seams.files.saveFileName(this, u"导出检查结果"_s, suggested, u"XLSX文件 (*.xlsx);;CSV文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    // Only a name without any suffix gets one: 结果 becomes 结果.xlsx, while 结果.csv stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".xlsx"_s;
    QString error;
    // Passes the findings in record order, whatever column the table is sorted by.
    if (!写入发现(m_model.findings(), path, &error)) {
        seams.messages.tell(this, error, u"错误"_s, platform::Icon::Error);
        return;
    }
    seams.messages.tell(this, u"已导出%1个问题到“%2”。"_s.arg(m_model.rowCount()).arg(QDir::toNativeSeparators(path)),
                        u"导出完成"_s, platform::Icon::Information);
}

} // namespace data_check
