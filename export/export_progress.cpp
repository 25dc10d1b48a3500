#include "export/export_progress.h"

#include <QApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace exporting {

ExportProgress::ExportProgress(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, u"取消"_s, 0, 100, parent))
{
    m_dialog->setObjectName(u"导出进度"_s);
    m_dialog->setWindowTitle(u"导出"_s);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ExportProgress::~ExportProgress() = default;

bool ExportProgress::update(int percent)
{
    if (percent < 0 && m_dialog->maximum() != 0) {
        // The last step cannot say how far it is, nor be stopped half way:
        // a moving bar and no 取消 rather than a 99% that stands still.
        m_dialog->setLabelText(m_dialog->labelText() + u"\n正在生成文件，这一步完成前不能取消。"_s);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setRange(0, 0);
    } else if (percent > m_dialog->value()) {
        m_dialog->setValue(percent);
    }
    // A shown modal dialog already handles events in setValue; until it
    // shows, only painting and timers run, not the clerk's input.
    QApplication::processEvents(m_dialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_dialog->wasCanceled();
}

} // namespace exporting
