/*
 * Shows the calibration sheet in a dialog and lets the user put a scan of the blank form under it
 * or take it away. m_sheet holds all that is painted: the constructor fills it, the two scan
 * buttons change its scan, and the preview widget paints from it whenever it asks for a page.
 * After each change the description is rewritten and the preview is told to paint again. The
 * choice of scan is stored under m_root, so the next window starts with it.
 */
#include "printing/certificate_preview_window.h"

#include "platform/platform.h"
#include "printing/certificate_printer_choice.h"
#include "printing/core/certificate_scan_setting.h"
#include "printing/core/certificate_sheet_bounds.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

QPushButton *新按钮(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

证明预览窗口::证明预览窗口(platform::Platform &platform, QString root, int X, int Y, platform::FormSheet paper,
                           std::optional<CertificateValues> values, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_root(std::move(root))
{
    setObjectName(u"证明预览窗口"_s);
    m_sheet.X = X;
    m_sheet.Y = Y;
    m_sheet.paper = std::move(paper);
    m_sheet.values = std::move(values);
    // Loaded before the widgets exist, which works because a failure is only noted in
    // m_scanProblem here. 更新说明 writes to the label and a button, so it has to come after 建立控件.
    if (const QString remembered = 读表格底图(m_root); !remembered.isEmpty())
        载入扫描图(remembered, false);
    建立控件();
    更新说明();
}

证明预览窗口::~证明预览窗口() = default;

void 证明预览窗口::建立控件()
{
    setWindowTitle(u"证明定位预览"_s);
    resize(960, 680);

    // A file printer: the preview never starts a job on the real one, and
    // its page is the sheet the certificate would go onto, at the printer's scale.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setFullPage(true);
    const QSizeF laid = m_sheet.paper.size;
    // QPageSize expects the upright size and the orientation turns it. A sheet of 297 by 210 is
    // passed as 210 by 297, and Landscape makes it 297 by 210 again.
    const QSizeF upright = laid.width() > laid.height() ? laid.transposed() : laid;
    m_printer->setPageSize(QPageSize(upright, QPageSize::Millimeter, m_sheet.paper.paperName, QPageSize::FuzzyMatch));
    m_printer->setPageOrientation(m_sheet.paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    auto *choose = 新按钮(this, u"选择扫描图按钮"_s, u"选择扫描图…"_s);
    m_不用扫描图按钮 = 新按钮(this, u"不用扫描图按钮"_s, u"不用扫描图"_s);
    auto *zoomIn = 新按钮(this, u"放大按钮"_s, u"放　大"_s);
    auto *zoomOut = 新按钮(this, u"缩小按钮"_s, u"缩　小"_s);
    auto *wholePage = 新按钮(this, u"整页按钮"_s, u"整　页"_s);
    auto *close = 新按钮(this, u"关闭按钮"_s, u"关　闭"_s);
    m_说明 = new QLabel(this);
    m_说明->setObjectName(u"预览说明"_s);
    m_说明->setWordWrap(true);
    m_说明->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The widget works on m_printer, so the printer is fully set up before the widget is created.
    m_预览区 = new QPrintPreviewWidget(m_printer.get(), this);
    m_预览区->setObjectName(u"预览区"_s);
    // Called each time the preview is built anew. It reads m_sheet at that moment, so a changed
    // scan needs only updatePreview(). The painter ends when the handler returns, which finishes
    // the page.
    QObject::connect(m_预览区, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        画定位预览(painter, m_sheet);
    });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {choose, m_不用扫描图按钮})
        buttons->addWidget(button);
    buttons->addSpacing(16);
    for (QPushButton *button : {zoomIn, zoomOut, wholePage})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_说明);
    layout->addWidget(m_预览区, 1);

    QObject::connect(choose, &QPushButton::clicked, this, [this] { 选择扫描图(); });
    QObject::connect(m_不用扫描图按钮, &QPushButton::clicked, this, [this] { 不用扫描图(); });
    QObject::connect(zoomIn, &QPushButton::clicked, m_预览区, [this] { m_预览区->zoomIn(); });
    QObject::connect(zoomOut, &QPushButton::clicked, m_预览区, [this] { m_预览区->zoomOut(); });
    QObject::connect(wholePage, &QPushButton::clicked, m_预览区, [this] { m_预览区->fitInView(); });
    QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_预览区->fitInView();
}

// Replaces the current scan only when the new file can be read; on failure the scan and its path
// stay as they were. tellFailure chooses between a message box and a note kept for the
// description.
bool 证明预览窗口::载入扫描图(const QString &path, bool tellFailure)
{
    QString error;
    std::optional<FormScan> scan = 读入表格扫描图(path, &error);
    if (!scan) {
        if (tellFailure)
            m_platform.messages.tell(this, error, u"错误"_s, platform::Icon::Error);
        else
            m_scanProblem = error; // the remembered scan has gone: said in the window, not in a box
        return false;
    }
    m_sheet.scan = std::move(scan);
    m_scanPath = path;
    m_scanProblem.clear();
    return true;
}

void 证明预览窗口::选择扫描图()
{
    // Opens in the folder of the scan now shown; with none, the starting folder is left to the
    // dialog.
    const QString folder = m_scanPath.isEmpty() ? QString() : QFileInfo(m_scanPath).absolutePath();
    const QString path = m_platform.files.openFileName(this, u"选择空白证明的扫描图"_s, folder, 表格扫描图筛选());
    if (path.isEmpty())
        return;
    if (!载入扫描图(path, true))
        return;
    // Stored only after the file has loaded, so an unreadable file is not remembered. If storing
    // fails, the scan still shows in this window and the user is told that the choice will not
    // last.
    if (!存表格底图(m_root, m_scanPath))
        m_platform.messages.tell(this, u"扫描图已显示，但没能记住这个选择，下次需要重新选择。"_s, u"提示！"_s,
                                 platform::Icon::Information);
    更新说明();
    m_预览区->updatePreview();
}

void 证明预览窗口::不用扫描图()
{
    m_sheet.scan.reset();
    m_scanPath.clear();
    m_scanProblem.clear();
    // An empty path stands for no scan: the constructor skips loading when it reads one back.
    if (!存表格底图(m_root, QString()))
        m_platform.messages.tell(this, u"没能记住不用扫描图，下次打开预览时仍会显示原来的扫描图。"_s, u"提示！"_s,
                                 platform::Icon::Information);
    更新说明();
    m_预览区->updatePreview();
}

void 证明预览窗口::更新说明()
{
    QString text = u"横坐标 %1，纵坐标 %2（单位0.1毫米）；红色十字为原点。%3，灰色部分打印机印不到。"_s.arg(m_sheet.X)
                       .arg(m_sheet.Y)
                       .arg(纸张说明(m_sheet.paper));
    // Without a record there is no text to check against the sheet. With one, the parts that fall
    // outside it at these offsets are listed.
    if (!m_sheet.values) {
        text += u"没有当前记录，只显示网格和原点。"_s;
    } else if (const 出界内容 off = 证明出界内容(*m_sheet.values, m_sheet.X, m_sheet.Y, m_sheet.paper);
               !off.isEmpty()) {
        text += u"\n印不到纸上：%1。"_s.arg(off.文字());
    }
    // A loaded scan is named first, then the reason a remembered one could not be read, and only
    // with neither is the user invited to choose one.
    if (!m_scanPath.isEmpty())
        text += u"\n扫描图：%1"_s.arg(QDir::toNativeSeparators(m_scanPath));
    else if (!m_scanProblem.isEmpty())
        text += u"\n"_s + m_scanProblem;
    else
        text += u"\n未选扫描图：可以选择空白证明的扫描图（PNG、JPEG或PDF），按其实际大小显示在下面。"_s;
    m_说明->setText(text);
    // Also enabled when the remembered scan could not be read, so that the user can drop that
    // choice and the note about it.
    m_不用扫描图按钮->setEnabled(m_sheet.scan.has_value() || !m_scanProblem.isEmpty());
}

} // namespace printing
