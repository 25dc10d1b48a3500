#pragma once

#include <QObject>

class QComboBox;
class QRadioButton;

namespace session {
class Session;
}

namespace record_form {

class RecordFormView;

// Starts modify mode from the form itself: a key pressed in an edit box, or a
// choice or text that differs from the stored record, while browsing. Also
// drives the birthplace box from its radio buttons and tells the clerk when an
// edit box refused input. Only the clerk's own actions count: showing a
// record writes the controls without passing through here.
class ChoiceHandlers : public QObject
{
    Q_OBJECT

public:
    ChoiceHandlers(RecordFormView &view, session::Session &session);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void radioClicked(QRadioButton *button);
    void comboChosen(QComboBox *box);
    void textEdited(const QString &field, const QString &text);
    void birthplaceChosen(QRadioButton *button);
    void enterModifyWhen(bool changed);
    QString stored(const QString &field) const;

    RecordFormView &m_view;
    bool browsing() const;

    session::Session &m_session;
};

} // namespace record_form
