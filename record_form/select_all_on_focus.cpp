/*
 * An event filter for edit boxes: focus gained by keyboard or from code selects the text at once,
 * while focus gained by mouse is remembered until the button is released.
 */
#include "record_form/select_all_on_focus.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace record_form {

SelectAllOnFocus::SelectAllOnFocus(QObject *parent) : QObject(parent)
{
}

void SelectAllOnFocus::watch(QLineEdit *edit)
{
    edit->installEventFilter(this);
}

bool SelectAllOnFocus::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The press being handled would drop a selection made now, so the box is remembered
        // instead.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            m_clickedInto = edit;
        else
            edit->selectAll();
        break;
    case QEvent::MouseButtonRelease:
        if (m_clickedInto == edit) {
            m_clickedInto = nullptr;
            if (!edit->hasSelectedText())
                edit->selectAll();
        }
        break;
    case QEvent::FocusOut:
        if (m_clickedInto == edit)
            m_clickedInto = nullptr;
        break;
    default:
        break;
    }
    return false;
}

} // namespace record_form
