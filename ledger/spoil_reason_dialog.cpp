/*
 * Asks for the reason and a note before a form is spoiled, and hands both back to the caller. The
 * dialog lives on the stack and runs modally. It records nothing itself.
 */
#include "ledger/spoil_reason_dialog.h"

#include "ledger/core/ledger_entries.h"
#include "session/session.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

// Gives nullopt whenever the dialog ends other than by acceptance, which includes Esc and the
// title bar's close button. The caller must take that as a refusal to go on.
std::optional<session::废证原因选择> 询问废证原因(session::Session &session, QWidget *parent, const QString &text)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"废证原因窗口"_s);
    dialog.setWindowTitle(u"废证原因"_s);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(text, &dialog);
    label->setObjectName(u"废证说明"_s);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *form = new QFormLayout;
    auto *reason = new QComboBox(&dialog);
    reason->setObjectName(u"原因框"_s);
    reason->addItems(废证原因::全部());
    auto *note = new QLineEdit(&dialog);
    note->setObjectName(u"说明框"_s);
    form->addRow(u"作废原因："_s, reason);
    form->addRow(u"说明："_s, note);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(u"确　定"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"确定按钮"_s);
    buttons->addButton(u"取　消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"取消按钮"_s);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The check hangs on the button's own click, and the box's accepted signal is left
    // unconnected, so accept() below is the only way to a result. The captured references last as
    // long as exec() runs. A note of three spaces trims to nothing and is refused along with 其他,
    // while another reason may go without a note.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // 其他 says nothing by itself: an inspector needs the words.
        if (reason->currentText() == 废证原因::其他 && note->text().trimmed().isEmpty()) {
            session.platform.messages.tell(&dialog, u"原因为“其他”时请写明作废的原因！"_s, u"提示！"_s,
                                           platform::Icon::Information);
            note->setFocus();
            return;
        }
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The widgets still exist here, since the dialog is a local that is destroyed only on return.
    return session::废证原因选择{reason->currentText(), note->text().trimmed()};
}

} // namespace ledger
