#pragma once

#include "session/change_trail.h"

// The entries of the session's own changes as the trail keeps them: what
// every run hands its session.
namespace audit {

const session::改动留痕 &改动条目();

} // namespace audit
