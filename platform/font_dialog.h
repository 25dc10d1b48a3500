#pragma once

class QFont;
class QString;

#include <optional>

class QWidget;

namespace platform {

class FontDialog
{
public:
    virtual ~FontDialog() = default;
    // nullopt: the user cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) = 0;
};

} // namespace platform
