#pragma once

#include <QWidget>

class QLabel;

namespace printing {

// 数据整理窗口: shown, not modally, while the report is being built.
class ReportBusyWindow : public QWidget
{
public:
    explicit ReportBusyWindow(QWidget *parent = nullptr);
    // Shows the window and lets it paint before the work begins.
    void showNow();

private:
    QLabel *m_标签1 = nullptr;
};

} // namespace printing
