/*
 * Refuses an edit whose GBK length exceeds the width: with width 4, two Chinese characters of two
 * bytes each fit, and one more letter is refused.
 */
#include "users/gbk_width_validator.h"

#include "store/gbk_text.h"

namespace users {

GbkWidthValidator::GbkWidthValidator(int width, QObject *parent) : QValidator(parent), m_width(width) {}

QValidator::State GbkWidthValidator::validate(QString &input, int &) const
{
    return store::gbk::byteLength(input) > m_width ? Invalid : Acceptable;
}

} // namespace users
