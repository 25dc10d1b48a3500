/*
 * Shows what the ledger holds on one serial. The constructor does all the work: the model calls
 * its callback while it is being built, and the callback reads the history through the session.
 * The session is held by reference, so it must outlive the window.
 */
#include "ledger/form_history_window.h"

#include "ledger/ledger_table_model.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

FormHistoryWindow::FormHistoryWindow(session::Session &session, const QString &serial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"证件记录窗口"_s);
    setWindowTitle(u"证件记录 - %1"_s.arg(serial));
    auto *layout = new QVBoxLayout(this);
    auto *model = new LedgerTableModel(
        {u"出生证编号"_s, u"事项"_s, u"原因"_s, u"操作员"_s, u"时间"_s},
        [&session, serial](int already, int) {
            QList<QStringList> rows;
            // The whole history comes with the first call, so a later call gives nothing, or the
            // same rows would be appended again.
            if (already > 0)
                return rows;
            for (const auto &line : session::证件台账(session).记录历史(serial))
                rows.append({line.编号, line.事项, line.原因, line.操作员, line.时间.toString(u"yyyy-MM-dd HH:mm"_s)});
            return rows;
        },
        this);
    // The model has read its rows by now, so an empty history is known here. The label then stands
    // above a table with headings only.
    if (model->rowCount() == 0) {
        auto *none = new QLabel(u"证件%1没有签发或作废的记录。"_s.arg(serial), this);
        none->setObjectName(u"无记录标签"_s);
        layout->addWidget(none);
    }
    auto *list = new QTableView(this);
    list->setObjectName(u"证件记录列表"_s);
    list->setModel(model);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"返回按钮"_s);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 360);
}

} // namespace ledger
