#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace record_form {

// Selects the whole text of an edit box when it receives the focus, so the
// clerk types over the value. A mouse click normally places the cursor and
// drops that selection; here the selection comes back on release unless the
// clerk dragged out a selection of their own.
class SelectAllOnFocus : public QObject
{
    Q_OBJECT

public:
    explicit SelectAllOnFocus(QObject *parent = nullptr);

    void watch(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> m_clickedInto;
};

} // namespace record_form
