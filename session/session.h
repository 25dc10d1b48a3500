#pragma once

#include "session/register.h"
#include "session/run_state.h"

#include <memory>

namespace session {

// Program-wide state of one run, shared by the main window and every window
// it opens: the run's state and the register the main window works on.
class Session : public RunState
{
public:
    Session(QString root, platform::Platform platform, const 改动留痕 &trail, store::AppSettings settings = {});

    // Takes the server the registers are open on: the register in view
    // follows other workstations' changes and the server's return.
    void 使用服务器(std::unique_ptr<server::ServerLink> link);

    // The register the main window works on; after the engine, which it uses.
    Register 登记;
};

} // namespace session
