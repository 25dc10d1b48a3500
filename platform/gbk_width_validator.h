#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace platform {

// Keeps an edit box within what its field can store: at most the field's width
// in GBK bytes, no character GBK lacks, and (for whole-number boxes) digits only.
// A refused width or character (a non-digit too, in a whole-number box) is
// reported through refused(), once the edit box has dropped the change, so a
// value written by the program is never reported.
class GbkWidthValidator : public QValidator
{
    Q_OBJECT

public:
    GbkWidthValidator(QLineEdit *edit, QString fieldName, int width, bool digitsOnly);

    State validate(QString &input, int &pos) const override;

    QString fieldName() const { return m_fieldName; }
    int width() const { return m_width; }
    bool digitsOnly() const { return m_digitsOnly; }

signals:
    void refused(const QString &message);

private:
    QString refusal(const QString &input) const;
    void reportLater(const QString &input, const QString &message) const;

    QLineEdit *m_edit;
    QString m_fieldName;
    int m_width;
    bool m_digitsOnly;
    QString m_lastText;
};

} // namespace platform
