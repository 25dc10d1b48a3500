#pragma once

#include <QAbstractSpinBox>

namespace printing {

// An offset box: whole numbers, typed or stepped with the adjuster from 0 to
// 1000, while the text stays exactly what the clerk typed (an empty box is
// allowed, and a number past 1000, which the window refuses with a message)
// so it can be stored as typed. A stored text it would not accept
// (say "12.7") is shown as it is and can be shortened or replaced.
class OffsetNumberBox final : public QAbstractSpinBox
{
public:
    static constexpr int minimum = 0;
    static constexpr int maximum = 1000;

    explicit OffsetNumberBox(QWidget *parent = nullptr);

    void setText(const QString &text);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int value() const;

    QString m_accepted;
    bool m_setting = false;
};

} // namespace printing
