#pragma once

#include "printing/core/certificate_values.h"

#include <optional>

namespace session {
class Session;
}

namespace printing {

// The certificate the main window shows: the register object's shown record,
// as stored. Nothing when no record is shown.
std::optional<CertificateValues> 当前证明值(const session::Session &session);

} // namespace printing
