#pragma once

#include <QString>
#include <QStringList>

namespace printing {

// The 18 positions of an identity number as the main page's boxes take them:
// position n holds the n-th GBK byte of the text; a position past its end is
// empty. A character of two bytes stays whole in its first position and leaves
// the second empty, so no half character ever reaches the printer.
QStringList 身份证号位(const QString &text);

// The run the main page writes: the 18 positions with one space between
// neighbours, two between the 6th and the 7th (where the birth date starts).
QString 身份证号间隔(const QString &text);

} // namespace printing
