#include "printing/report_busy_window.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace printing {

ReportBusyWindow::ReportBusyWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"数据整理窗口"_s);
    setWindowTitle(QString());
    setFixedSize(380, 73);
    m_标签1 = new QLabel(u"数据整理中，请稍候……"_s, this);
    m_标签1->setObjectName(u"标签1"_s);
    m_标签1->setGeometry(0, 0, 380, 73);
    m_标签1->setAlignment(Qt::AlignCenter);
}

void ReportBusyWindow::showNow()
{
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    show();
    raise();
    // The building that follows keeps the event loop busy; without this the
    // window would appear only once it is done.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace printing
