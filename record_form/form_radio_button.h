#pragma once

#include <QList>
#include <QRadioButton>

namespace record_form {

// A radio button of one of the form's choice groups. Every button of a group
// is a stop of the keyboard order of its own (Qt's grouped radio buttons keep
// only the checked one), so the partners are unchecked here rather than by a
// QButtonGroup; clicking the checked button leaves it checked.
class FormRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    FormRadioButton(const QString &caption, QWidget *parent = nullptr);

    // Makes the buttons one exclusive group.
    static void makeGroup(const QList<FormRadioButton *> &buttons);

protected:
    void nextCheckState() override;

private:
    QList<FormRadioButton *> m_partners;
};

} // namespace record_form
