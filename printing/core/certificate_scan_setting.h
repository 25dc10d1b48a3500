#pragma once

#include <QString>

namespace printing {

// The scan of a blank certificate form that the calibration preview draws
// under the print, kept in the program's settings file beside the data folder
// (it belongs to this workstation and its forms, not to the register).
// Empty: no scan chosen.
QString 读表格底图(const QString &root);
// False when the settings file could not be written.
bool 存表格底图(const QString &root, const QString &path);

} // namespace printing
