#pragma once

#include <QIcon>
#include <QString>

class QStyle;

namespace app {

// The small picture above a toolbar caption: the desktop theme's icon where it
// has one, else one of the style's standard pictures.
QIcon toolbarIcon(const QString &caption, QStyle *style);

} // namespace app
