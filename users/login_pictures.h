#pragma once

#include <QPixmap>
#include <QSize>

namespace users::pictures {

// The login window's decorations, drawn here so the program carries no image files.
QPixmap 横幅(QSize size); // banner across the top of the window
QPixmap 用户(QSize size); // beside the user list
QPixmap 钥匙(QSize size); // beside the password box

} // namespace users::pictures
