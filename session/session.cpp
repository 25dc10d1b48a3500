#include "session/session.h"

#include "store/data_files.h"

namespace session {

Session::Session(QString root, platform::Platform platform, store::AppSettings settings)
    : root(std::move(root)), platform(platform), settings(std::move(settings)), 登记(*this)
{
}

QString Session::dataFile(const QString &name) const
{
    return store::dataFile(root, name);
}

} // namespace session
