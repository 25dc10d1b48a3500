#include "platform/gbk_width_validator.h"

#include "store/gbk_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The first character that is no digit 0-9 (with its pair, when it is one half of one); empty when there is none.
QString firstNonDigit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2);
        return QString(c);
    }
    return {};
}

// A character the clerk can recognise in the message; control and lone
// surrogate characters are named by their code instead.
QString shownCharacter(const QString &character)
{
    if (character.size() == 2 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate())
        return character;
    const char16_t code = character.isEmpty() ? 0 : character.at(0).unicode();
    if (!character.isEmpty() && QChar::isPrint(code) && !QChar::isSurrogate(code))
        return character;
    return u"U+"_s + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

GbkWidthValidator::GbkWidthValidator(QLineEdit *edit, QString fieldName, int width, bool digitsOnly)
    : QValidator(edit), m_edit(edit), m_fieldName(std::move(fieldName)), m_width(width), m_digitsOnly(digitsOnly),
      m_lastText(edit->text())
{
    // The text before a change, so that a box holding more than its width (an
    // old record) can still be shortened.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_lastText = text; });
}

QValidator::State GbkWidthValidator::validate(QString &input, int &position) const
{
    // A value copied from a spreadsheet or a message brings its line break or
    // tab along: at either end it goes, as a space would be overlooked.
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    qsizetype from = 0;
    qsizetype to = input.size();
    while (from < to && control(input.at(from)))
        ++from;
    while (to > from && control(input.at(to - 1)))
        --to;
    if (from > 0 || to < input.size()) {
        input = input.mid(from, to - from);
        position = int(std::clamp<qsizetype>(position - from, 0, input.size()));
    }
    // A Chinese input method types digits full-width (３２００): they are the
    // same digits to the clerk.
    if (m_digitsOnly)
        for (QChar &c : input)
            if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
                c = QChar(u'0' + (c.unicode() - 0xFF10));
    const QString message = refusal(input);
    if (message.isEmpty())
        return Acceptable;
    reportLater(input, message);
    return Invalid;
}

QString GbkWidthValidator::refusal(const QString &input) const
{
    // Without a word a refused paste ("3,500", "28岁") would simply vanish.
    if (m_digitsOnly) {
        if (const QString other = firstNonDigit(input); !other.isEmpty())
            return u"“%1”只能输入数字，不能含有“%2”。"_s.arg(m_fieldName, shownCharacter(other));
    }
    for (const QChar c : input)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return u"“%1”不能含有换行、制表符等控制字符（%2）。"_s.arg(m_fieldName, shownCharacter(QString(c)));
    const int length = store::gbk::byteLength(input);
    if (length < 0) {
        const QString character = store::gbk::firstUnencodable(input);
        return u"“%1”中的“%2”无法保存，请改用其它字。"_s.arg(m_fieldName, shownCharacter(character));
    }
    if (length > m_width && length > store::gbk::byteLength(m_lastText))
        return u"“%1”最多只能输入%2个字节（%3个汉字）。"_s.arg(m_fieldName).arg(m_width).arg(m_width / 2);
    return {};
}

void GbkWidthValidator::reportLater(const QString &input, const QString &message) const
{
    // The edit box asks before it changes; whether it dropped the change (a
    // keystroke or paste) or took it anyway (text set by the program) shows
    // only afterwards. Waiting also keeps the message box out of the edit
    // box's key handling.
    QPointer<GbkWidthValidator> self = const_cast<GbkWidthValidator *>(this);
    QTimer::singleShot(0, self, [self, input, message] {
        if (self && self->m_edit->text() != input)
            emit self->refused(message);
    });
}

} // namespace platform
