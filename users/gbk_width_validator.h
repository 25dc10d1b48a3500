#pragma once

#include <QValidator>

namespace users {

// Keeps an edit box within the byte width of the text field it is saved to,
// measured in GBK bytes as the record files store them. Characters GBK cannot
// encode are let through: the record file refuses them when saving and says
// which character it was, which tells the clerk more than a silently ignored key.
class GbkWidthValidator final : public QValidator
{
public:
    GbkWidthValidator(int width, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

private:
    int m_width;
};

} // namespace users
