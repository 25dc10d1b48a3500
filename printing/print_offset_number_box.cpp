#include "printing/print_offset_number_box.h"

#include "printing/core/print_offset.h"

#include <QLineEdit>

#include <algorithm>

namespace printing {

namespace {

bool isWholeNumberInRange(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return text.toInt() <= OffsetNumberBox::maximum;
}

bool isDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

OffsetNumberBox::OffsetNumberBox(QWidget *parent) : QAbstractSpinBox(parent)
{
    // The line edit already holds the edited text while it asks validate(),
    // so the text before the edit is kept here.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
}

void OffsetNumberBox::setText(const QString &text)
{
    // The line edit only refuses an edit that would spoil a valid text, so a
    // text set here counts as valid for what follows.
    m_setting = true;
    lineEdit()->setText(text);
    m_setting = false;
}

QValidator::State OffsetNumberBox::validate(QString &input, int &) const
{
    // Digits are taken however many there are: 修改 refuses a number out of
    // range and says so, where dropping the digit would change it unseen.
    if (isDigits(input))
        return QValidator::Acceptable;
    if (m_setting)
        return QValidator::Intermediate;
    // Shortening a text that is not a whole number yet (one stored before) is
    // the way to mend it; adding to it is refused.
    if (input.size() < m_accepted.size())
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void OffsetNumberBox::fixup(QString &) const
{
    // The text is stored as typed; nothing is corrected behind the clerk's back.
}

int OffsetNumberBox::value() const
{
    return std::clamp(偏移量(text()), minimum, maximum);
}

void OffsetNumberBox::stepBy(int steps)
{
    setText(QString::number(std::clamp(value() + steps, minimum, maximum)));
    selectAll();
}

QAbstractSpinBox::StepEnabled OffsetNumberBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (value() < maximum || !isWholeNumberInRange(text()))
        enabled |= StepUpEnabled;
    if (value() > minimum || !isWholeNumberInRange(text()))
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace printing
