#pragma once

#include "printing/core/certificate_values.h"

#include <optional>

namespace session {
class Session;
}

namespace printing {

// The certificate the main window shows: the current record of the engine's
// current file (the caller makes that the main window's file) with the texts
// the identity boxes 母亲身份证 and 父亲身份证 hold right now. Without a main
// window the stored numbers stand in for the boxes. Nothing when no record is shown.
std::optional<CertificateValues> 当前证明值(const session::Session &session);

} // namespace printing
