#include "template/template_window_opener.h"

#include "session/session.h"
#include "template/default_template_window.h"

#include <QWidget>

namespace default_template {

void 打开默认模板窗口(session::Session &session, QWidget *parent)
{
    默认模板窗口 window(session, parent);
    window.exec();
}

} // namespace default_template
