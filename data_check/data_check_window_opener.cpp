#include "data_check/data_check_window_opener.h"

#include "data_check/data_check_window.h"

#include <QTimer>

namespace data_check {

void 打开数据检查窗口(session::Session &session, QWidget *parent)
{
    数据检查窗口 window(session, parent);
    // The check starts once the window is on screen, so its progress shows.
    QTimer::singleShot(0, &window, [&window] { window.开始检查(); });
    window.exec();
}

} // namespace data_check
