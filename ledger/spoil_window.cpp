/*
 * Records spoiled forms by serial and lists those already recorded. 登记 hands the fields to the
 * session's ledger, which answers with a text: empty when the entry was made, otherwise the reason
 * for refusing it. After a successful entry the model reads the list again, so the table shows
 * what the ledger holds and not what was typed.
 */
#include "ledger/spoil_window.h"

#include "ledger/core/ledger_entries.h"
#include "ledger/ledger_table_model.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

SpoilWindow::SpoilWindow(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(u"废证登记窗口"_s);
    setWindowTitle(u"废证登记"_s);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_编号 = new QLineEdit(this);
    m_编号->setObjectName(u"编号框"_s);
    m_原因 = new QComboBox(this);
    m_原因->setObjectName(u"原因框"_s);
    m_原因->addItems(废证原因::全部());
    m_说明 = new QLineEdit(this);
    m_说明->setObjectName(u"说明框"_s);
    form->addRow(u"出生证编号："_s, m_编号);
    form->addRow(u"作废原因："_s, m_原因);
    form->addRow(u"说明："_s, m_说明);
    layout->addLayout(form);

    m_model = new LedgerTableModel(
        {u"出生证编号"_s, u"原因"_s, u"说明"_s, u"操作员"_s, u"时间"_s},
        [&session](int already, int) {
            QList<QStringList> rows;
            // Everything is returned at once, whatever the limit. With 620 entries the model sees
            // a page that is not 500 and asks no more; with exactly 500 it asks again, and without
            // this test it would get the same 500 each time.
            if (already > 0)
                return rows;
            for (const 废证记录 &s : session::证件台账(session).废证())
                rows.append({s.编号, s.原因, s.说明, s.操作员, s.时间.toString(u"yyyy-MM-dd HH:mm"_s)});
            return rows;
        },
        this);
    auto *list = new QTableView(this);
    list->setObjectName(u"废证列表"_s);
    list->setModel(m_model);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);

    auto *buttons = new QHBoxLayout;
    auto *record = new QPushButton(u"登　记"_s, this);
    record->setObjectName(u"登记按钮"_s);
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"返回按钮"_s);
    buttons->addStretch();
    buttons->addWidget(record);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(record, &QPushButton::clicked, this, &SpoilWindow::登记);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 460);
}

void SpoilWindow::登记()
{
    const QString serial = m_编号->text().trimmed();
    // The window makes no checks of its own apart from trimming the serial. On a refusal the
    // fields keep their contents, so the clerk can correct them and try again.
    if (const QString refusal = session::证件台账(m_session).登记废证(serial, m_原因->currentText(), m_说明->text());
        !refusal.isEmpty()) {
        m_session.platform.messages.tell(this, refusal, u"提示！"_s, platform::Icon::Warning);
        return;
    }
    m_session.platform.messages.tell(this, u"证件%1已登记为废证。"_s.arg(serial), u"提示！"_s,
                                     platform::Icon::Information);
    m_model->reload();
    // The reason stays chosen and the cursor returns to the serial, so several forms spoiled for
    // the same reason can be entered in a row.
    m_编号->clear();
    m_说明->clear();
    m_编号->setFocus();
}

} // namespace ledger
