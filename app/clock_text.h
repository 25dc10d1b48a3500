#pragma once

#include <QString>
#include <QTime>

namespace app {

// Hour unpadded, minute and second in two digits, joined by full-width colons: "9：05：03".
QString 时钟文字(const QTime &time);

} // namespace app
