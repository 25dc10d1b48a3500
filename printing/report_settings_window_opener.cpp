/*
 * The window lives on the stack, so it is destroyed once exec returns.
 */
#include "printing/report_settings_window_opener.h"

#include "printing/report_settings_window.h"

namespace printing {

void 打开报表设置窗口(session::Session &session, QWidget *parent)
{
    报表设置窗口 window(session, parent);
    window.exec();
}

} // namespace printing
