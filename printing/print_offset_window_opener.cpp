#include "printing/print_offset_window_opener.h"

#include "printing/print_offset_window.h"

namespace printing {

void 打开打印定位窗口(session::Session &session, QWidget *parent)
{
    打印定位窗口 window(session, parent);
    window.exec();
}

} // namespace printing
