/*
 * Lists the issued forms page by page and shows the printed text of the selected one. The model's
 * callback reads each page from a ledger opened once, and keeps two things between calls: the last
 * id read and the printed texts. Those are shared with the selection handler, which finds a text
 * by its row number.
 */
#include "ledger/issue_list_window.h"

#include "ledger/ledger_table_model.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ledger {

IssueListWindow::IssueListWindow(session::Session &session, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"签发记录窗口"_s);
    setWindowTitle(u"签发记录"_s);
    auto *layout = new QVBoxLayout(this);
    // The callback holds this pointer too, so the ledger stays open for later pages after the
    // constructor returns. When it is null the list is simply empty.
    std::shared_ptr<LedgerStore> file = session::证件台账(session).打开(false);
    // Pages follow the last id read, so a later page costs what the first does.
    auto lastId = std::make_shared<qint64>(0);
    auto printed = std::make_shared<QStringList>();
    auto *model = new LedgerTableModel(
        {u"出生证编号"_s, u"方式"_s, u"原因"_s, u"操作员"_s, u"时间"_s},
        [file, lastId, printed](int already, int limit) {
            QList<QStringList> rows;
            // A call with already at 0 is a first read or a reload, so the position and the texts
            // start over together with the model's rows.
            if (already == 0) {
                *lastId = 0;
                printed->clear();
            }
            if (!file)
                return rows;
            for (const 签发记录 &issue : file->签发页(*lastId, limit)) {
                rows.append(
                    {issue.编号, issue.方式, issue.原因, issue.操作员, issue.时间.toString(u"yyyy-MM-dd HH:mm"_s)});
                // One text is added for each row, in the same order, so printed[i] belongs to row
                // i. Skipping one would shift every text after it.
                printed->append(issue.打印内容);
                *lastId = issue.id;
            }
            return rows;
        },
        this);
    auto *list = new QTableView(this);
    list->setObjectName(u"签发列表"_s);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list, 3);
    auto *content = new QPlainTextEdit(this);
    content->setObjectName(u"打印内容框"_s);
    content->setReadOnly(true);
    content->setPlaceholderText(u"选中一行，这里显示当时打印在证件上的内容。"_s);
    layout->addWidget(content, 2);
    // The selection model exists only once setModel has run, so this connection has to come after
    // it.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [content, printed](const QModelIndex &current) {
                content->setPlainText(current.isValid() ? printed->value(current.row()) : QString());
            });
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"返回按钮"_s);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 560);
}

} // namespace ledger
