#pragma once

#include "platform/platform.h"

#include <memory>

namespace platform {

// The real seams: Qt's dialogs, QDesktopServices and the system clock.
class QtPlatform
{
public:
    QtPlatform();
    ~QtPlatform();
    Platform &get() { return *m_platform; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<Platform> m_platform;
};

} // namespace platform
