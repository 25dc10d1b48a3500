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

} // namespace testing_support
