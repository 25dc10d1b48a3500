/*
 * Runs the preview window modally with the current certificate's values, if there are any, and the
 * stored offsets; when the settings cannot be opened it shows an error and no window.
 */
#include "printing/certificate_preview.h"

#include "printing/certificate_preview_window.h"
#include "printing/core/certificate_current.h"
#include "printing/core/certificate_print_settings.h"
#include "session/aliases.h"
#include "session/session.h"
#include "store/record_engine.h"

using namespace Qt::StringLiterals;

namespace printing {

void 证明打印预览(session::Session &session, QWidget *parent)
{
    const std::optional<CertificateValues> values = 当前证明值(session);
    CertificatePrintSettings settings;
    {
        // The block ends the handle's life before the modal window opens, so it is not held while
        // the user looks at the preview.
        store::RecordHandle 设置 = session.engine.file(session::别名::id);
        if (!设置.isOpen()) {
            session.platform.messages.tell(parent, u"无法读取打印设置。"_s, u"错误"_s, platform::Icon::Error);
            return;
        }
        设置.first();
        settings = 读证明打印设置(session.engine);
    }
    证明预览窗口 window(session.platform, session.root, settings.X, settings.Y, values, parent);
    window.exec();
}

} // namespace printing
