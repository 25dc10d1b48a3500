#include "data_folder.h"

#include "session/session.h"
#include "store/data_files.h"

using namespace Qt::StringLiterals;

namespace testing_support {

QString openDataFolder(session::Session &context)
{
    const auto opened = store::openDataFiles(context.engine, context.root, context.platform.clock.now().date(),
                                             context.settings.初始密码);
    if (opened.ok)
        return {};
    return opened.message.isEmpty() ? u"data files did not open"_s : opened.message;
}

QString openOnServer(session::Session &context, const QString &uri)
{
    QString error;
    context.使用服务器(session::ServerLink::open(uri, context.engine, &error));
    return context.服务器 ? QString() : error;
}

} // namespace testing_support
