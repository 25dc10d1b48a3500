#pragma once

class QFont;

#include <optional>

class QWidget;

namespace platform {

class FontDialog
{
public:
    virtual ~FontDialog() = default;
    // nullopt: the user cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
};

} // namespace platform
