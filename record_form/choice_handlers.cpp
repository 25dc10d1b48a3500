#include "record_form/choice_handlers.h"

#include "session/session.h"

#include "record_form/field_bindings.h"
#include "record_form/record_form_view.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace record_form {

namespace {

const QString 出生地点分类 = u"出生地点分类"_s;

// Boxes whose change is judged by their text against the stored value, not by a keystroke.
bool judgedByText(const QString &name)
{
    return name == u"备注"_s || name == 出生地点分类;
}

// Keys that can change what the box holds, and the cursor keys a clerk presses
// on the way to correcting a value. Not a bare Shift, Ctrl or Alt, not the
// focus keys, not a chord that opens a menu, runs a command or only copies: a
// clerk who did no more than that has changed nothing and is not asked later
// whether to save.
bool mayChangeTheBox(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    for (const auto editing : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
                               QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                               QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (event->matches(editing))
            return true;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool isBirthplaceButton(const QString &name)
{
    return name == u"单选框6"_s || name == u"单选框7"_s || name == u"单选框8"_s || name == u"单选框9"_s;
}

} // namespace

ChoiceHandlers::ChoiceHandlers(RecordFormView &view, session::Session &session) : m_view(view), m_session(session)
{
    for (QLineEdit *box : view.edits()) {
        const QString name = box->objectName();
        if (judgedByText(name)) {
            const QString field = FieldBindings::forControl(name)->field;
            connect(box, &QLineEdit::textEdited, this, [this, field](const QString &text) { textEdited(field, text); });
        } else {
            box->installEventFilter(this);
            // Text that arrives without a key press of its own (a Chinese input
            // method's commit, a paste from the context menu, a drop) is typing
            // too: left in browse mode it would be dropped without a question.
            connect(box, &QLineEdit::textEdited, this, [this] { enterModifyWhen(true); });
        }
    }
    for (QRadioButton *button : view.radios())
        connect(button, &QRadioButton::clicked, this, [this, button] { radioClicked(button); });
    for (QComboBox *box : view.combos())
        connect(box, &QComboBox::activated, this, [this, box] { comboChosen(box); });

    connect(&view, &RecordFormView::inputRefused, this, [this](const QString &message) {
        m_session.platform.messages.tell(&m_view, message, u"提示！"_s, platform::Icon::Information);
    });
}

bool ChoiceHandlers::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        if (mayChangeTheBox(static_cast<QKeyEvent *>(event)))
            enterModifyWhen(true);
    }
    return false;
}

void ChoiceHandlers::radioClicked(QRadioButton *button)
{
    const QString name = button->objectName();
    if (browsing()) {
        const FieldBinding *binding = FieldBindings::forControl(name);
        const QString value = stored(binding->field);
        if (name == u"单选框9"_s) {
            // A free-text class may already be stored: choosing it again is still a change.
            enterModifyWhen(true);
        } else if (binding->field == u"性别"_s) {
            // Each sex button compares with the other sex, so an empty stored sex changes nothing.
            const QString other =
                name == u"单选框1"_s ? m_view.radio(u"单选框2"_s)->text() : m_view.radio(u"单选框1"_s)->text();
            enterModifyWhen(value == other);
        } else {
            enterModifyWhen(value != button->text());
        }
    }
    if (isBirthplaceButton(name))
        birthplaceChosen(button);
}

void ChoiceHandlers::birthplaceChosen(QRadioButton *button)
{
    QLineEdit *box = m_view.edit(出生地点分类);
    if (button->objectName() != u"单选框9"_s) {
        box->hide();
        box->setText(button->text());
        return;
    }
    if (box->isHidden()) {
        box->show();
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
    }
}

void ChoiceHandlers::comboChosen(QComboBox *box)
{
    if (!browsing())
        return;
    const FieldBinding *binding = FieldBindings::forControl(box->objectName());
    const QString chosen = box->currentIndex() < 0 ? QString() : box->currentText();
    enterModifyWhen(stored(binding->field) != chosen);
}

void ChoiceHandlers::textEdited(const QString &field, const QString &text)
{
    if (browsing())
        enterModifyWhen(text != stored(field));
}

void ChoiceHandlers::enterModifyWhen(bool changed)
{
    if (changed && browsing())
        m_session.登记.进入修改();
}

bool ChoiceHandlers::browsing() const
{
    return m_session.登记.编辑状态() == session::EditMode::浏览;
}

QString ChoiceHandlers::stored(const QString &field) const
{
    return m_session.登记.当前记录().text(field);
}

} // namespace record_form
