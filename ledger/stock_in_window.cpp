/*
 * Takes in batches of blank forms and lists those recorded. 入库 builds a batch from the fields,
 * checks that the numbers can be read and leaves the rest to the session's ledger, which answers
 * with an empty text or a refusal. A correction is an ordinary entry that carries the id of the
 * batch it replaces. After each entry both the batch list and the correction choices are read
 * again, because either may have changed.
 */
#include "ledger/stock_in_window.h"

#include "ledger/core/form_serial.h"
#include "ledger/ledger_table_model.h"
#include "session/form_ledger.h"
#include "session/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

QLineEdit *box(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

StockInWindow::StockInWindow(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(u"入库窗口"_s);
    setWindowTitle(u"空白证件入库"_s);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_日期 = new QDateEdit(session.platform.clock.now().date(), this);
    m_日期->setObjectName(u"日期框"_s);
    m_日期->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_日期->setCalendarPopup(true);
    m_来源 = box(this, u"来源框"_s);
    m_前缀 = box(this, u"前缀框"_s);
    m_起号 = box(this, u"起号框"_s);
    m_止号 = box(this, u"止号框"_s);
    m_张数 = box(this, u"张数框"_s);
    m_更正 = new QComboBox(this);
    m_更正->setObjectName(u"更正框"_s);
    m_说明 = box(this, u"说明框"_s);
    form->addRow(u"入库日期："_s, m_日期);
    form->addRow(u"来源："_s, m_来源);
    form->addRow(u"编号前缀："_s, m_前缀);
    form->addRow(u"起号："_s, m_起号);
    form->addRow(u"止号："_s, m_止号);
    form->addRow(u"张数："_s, m_张数);
    form->addRow(u"更正："_s, m_更正);
    form->addRow(u"说明："_s, m_说明);
    layout->addLayout(form);

    // A batch whose 更正 is 0 corrects nothing and leaves that cell empty; with 3 it reads 第3批. A
    // batch that has been replaced stays in the list, marked 已更正.
    m_model = new LedgerTableModel(
        {u"批次"_s, u"入库日期"_s, u"来源"_s, u"起始编号"_s, u"终止编号"_s, u"张数"_s, u"更正"_s, u"状态"_s,
         u"操作员"_s},
        [&session](int already, int) {
            QList<QStringList> rows;
            if (already > 0)
                return rows;
            for (const 入库批次 &b : session::证件台账(session).批次())
                rows.append({QString::number(b.id), b.日期.toString(u"yyyy-MM-dd"_s), b.来源, b.起始编号(),
                             b.终止编号(), QString::number(b.张数), b.更正 ? u"第%1批"_s.arg(b.更正) : QString(),
                             b.已被更正 ? u"已更正"_s : u"有效"_s, b.操作员});
            return rows;
        },
        this);
    auto *list = new QTableView(this);
    list->setObjectName(u"批次列表"_s);
    list->setModel(m_model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);

    auto *buttons = new QHBoxLayout;
    auto *store = new QPushButton(u"入　库"_s, this);
    store->setObjectName(u"入库按钮"_s);
    auto *back = new QPushButton(u"返　回"_s, this);
    back->setObjectName(u"返回按钮"_s);
    buttons->addStretch();
    buttons->addWidget(store);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(store, &QPushButton::clicked, this, &StockInWindow::入库);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    填更正选项();
    resize(760, 520);
}

// Each choice carries its batch id as item data, with 0 for a new batch. Batches already corrected
// are left out, so a further correction has to name the entry that replaced them. Refilling also
// puts the choice back on the first item, so the next entry is not taken as a correction by
// accident.
void StockInWindow::填更正选项()
{
    m_更正->clear();
    m_更正->addItem(u"（新的一批）"_s, 0);
    for (const 入库批次 &b : session::证件台账(m_session).批次())
        if (!b.已被更正)
            m_更正->addItem(u"更正第%1批（%2–%3）"_s.arg(b.id).arg(b.起始编号(), b.终止编号()), b.id);
}

void StockInWindow::入库()
{
    // Both ends are built with the one prefix field, so a batch cannot run across two prefixes.
    const auto first = 证件编号::组成(m_前缀->text(), m_起号->text());
    const auto last = 证件编号::组成(m_前缀->text(), m_止号->text());
    const auto tell = [this](const QString &text, platform::Icon icon = platform::Icon::Information) {
        m_session.platform.messages.tell(this, text, u"提示！"_s, icon);
    };
    // The empty results are tested first, since the comparisons read through them. A start of 001
    // with an end of 0100 is refused: three digits against four.
    if (!first || !last || first->前缀 != last->前缀 || first->位数 != last->位数) {
        tell(u"起号和止号须是位数相同的数字！"_s);
        m_起号->setFocus();
        return;
    }
    bool counted = false;
    入库批次 batch;
    batch.日期 = m_日期->date();
    batch.来源 = m_来源->text().trimmed();
    batch.前缀 = first->前缀;
    batch.位数 = first->位数;
    batch.起号 = first->号码;
    batch.止号 = last->号码;
    // An empty box or a text such as 12a gives 0 and sets counted to false, which is how a missing
    // count is told from a typed 0. The count is not worked out from the range; both go to the
    // ledger as entered.
    batch.张数 = m_张数->text().trimmed().toLongLong(&counted);
    batch.更正 = m_更正->currentData().toLongLong();
    batch.说明 = m_说明->text().trimmed();
    if (!counted) {
        tell(u"请填写张数！"_s);
        m_张数->setFocus();
        return;
    }
    // On a refusal the method returns before anything is cleared, so the entry can be corrected in
    // place.
    if (const QString refusal = session::证件台账(m_session).入库(batch); !refusal.isEmpty()) {
        tell(refusal, platform::Icon::Warning);
        return;
    }
    tell(u"已入库%1张：%2–%3。"_s.arg(batch.张数).arg(batch.起始编号(), batch.终止编号()));
    m_model->reload();
    填更正选项();
    // The date, source and prefix stay for the next batch of the same delivery.
    for (QLineEdit *edit : {m_起号, m_止号, m_张数, m_说明})
        edit->clear();
}

} // namespace ledger
