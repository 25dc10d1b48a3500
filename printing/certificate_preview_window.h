#pragma once

#include "printing/certificate_calibration_sheet.h"

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace platform {
struct Platform;
}

namespace printing {

// 证明预览窗口: the certificate as the offsets would print it, drawn over a
// millimetre grid of the sheet it would go onto (the chosen paper, laid as
// the orientation lays it, its unreachable margin greyed) and, when the clerk has chosen one, over a scan of the
// blank form, so the offsets can be checked on screen before a numbered form
// is spent. The chosen scan is remembered for the next time.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII.)
class 证明预览窗口 : public QDialog
{
public:
    证明预览窗口(platform::Platform &platform, QString root, int X, int Y, platform::FormSheet paper,
                 std::optional<CertificateValues> values, QWidget *parent = nullptr);
    ~证明预览窗口() override;

    const CalibrationSheet &sheet() const { return m_sheet; }

private:
    void 建立控件();
    bool 载入扫描图(const QString &path, bool tellFailure);
    void 选择扫描图();
    void 不用扫描图();
    void 更新说明();

    platform::Platform &m_platform;
    const QString m_root;
    CalibrationSheet m_sheet;
    QString m_scanPath;
    QString m_scanProblem;

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_预览区 = nullptr;
    QLabel *m_说明 = nullptr;
    QPushButton *m_不用扫描图按钮 = nullptr;
};

} // namespace printing
