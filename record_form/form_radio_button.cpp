/*
 * Keeps a set of radio buttons exclusive without Qt's own grouping: a button that turns on
 * switches its partners off, once makeGroup has told each button who they are.
 */
#include "record_form/form_radio_button.h"

namespace record_form {

FormRadioButton::FormRadioButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    setAutoExclusive(false);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // The partners' own toggled signals arrive here too and must stop at once.
        if (!checked)
            return;
        for (FormRadioButton *partner : std::as_const(m_partners))
            partner->setChecked(false);
    });
}

void FormRadioButton::makeGroup(const QList<FormRadioButton *> &buttons)
{
    for (FormRadioButton *button : buttons) {
        button->m_partners = buttons;
        button->m_partners.removeAll(button);
    }
}

void FormRadioButton::nextCheckState()
{
    setChecked(true);
}

} // namespace record_form
