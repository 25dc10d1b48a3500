#pragma once

#include <QString>

namespace session {

// An identity number is accepted by its GBK byte length alone (15, 18 or 10),
// as the register always has; an empty box passes.
bool 身份证号检查(const QString &number);

} // namespace session
