#pragma once

#include <QUrl>

namespace platform {

// Web pages go to the default browser, mailto: addresses to the default mail program.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

} // namespace platform
