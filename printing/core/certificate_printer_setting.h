#pragma once

#include "platform/core/form_paper.h"

#include <QString>

namespace printing {

// The printer and paper certificates are printed on, kept in the program's
// settings file beside the data folder: they belong to this workstation and
// the printer beside it, not to the register every workstation shares.
// Not chosen (FormPaper::chosen() false) until the clerk picks them.
platform::FormPaper 读证明打印机(const QString &root);
// False when the settings file could not be written.
bool 存证明打印机(const QString &root, const platform::FormPaper &paper);

} // namespace printing
