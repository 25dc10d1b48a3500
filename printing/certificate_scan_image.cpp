/*
 * Turns a chosen file into a FormScan: a picture plus the paper size in millimetres that lets the
 * preview draw it to scale. 读入表格扫描图 checks that the file exists and picks a reader by its suffix;
 * readPdf takes the size from the page, readImage from the pixels and the stated resolution. A
 * failure at any step returns nothing and leaves a sentence for the clerk in *error, built by
 * cannotRead.
 */
#include "printing/certificate_scan_image.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

constexpr double millimetresPerInch = 25.4;
constexpr double pointsPerInch = 72.0;
// Fine enough to read the form's printed lines at the preview's largest zoom.
constexpr double pdfRenderDpi = 150.0;
// What a file that states no resolution is taken to have.
constexpr double fallbackDpi = 96.0;

QString cannotRead(const QString &path, const QString &why)
{
    return u"无法读取扫描图“%1”：%2"_s.arg(QDir::toNativeSeparators(path), why);
}

std::optional<FormScan> readPdf(const QString &path, QString *error)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        *error = cannotRead(path, u"不是可读的PDF文件。"_s);
        return std::nullopt;
    }
    const QSizeF points = document.pagePointSize(0);
    // A page of 595 x 842 points becomes 1240 x 1754 pixels. The size returned below comes from
    // the points, so changing the render resolution alters sharpness but not scale.
    const QSize pixels((points * pdfRenderDpi / pointsPerInch).toSize());
    QImage image = document.render(0, pixels);
    if (image.isNull()) {
        *error = cannotRead(path, u"PDF的第一页无法显示。"_s);
        return std::nullopt;
    }
    return FormScan{image, points * millimetresPerInch / pointsPerInch};
}

std::optional<FormScan> readImage(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Must be set before read(), which applies the orientation stored in the file.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = cannotRead(path, reader.errorString());
        return std::nullopt;
    }
    auto millimetres = [](int pixels, int dotsPerMetre) {
        // Dots per metre to dots per inch: 11811 gives 300, so 3508 pixels measure 297 mm. Each
        // axis uses its own resolution, as the two may differ.
        const double dpi = dotsPerMetre > 0 ? dotsPerMetre * 0.0254 : fallbackDpi;
        return pixels / dpi * millimetresPerInch;
    };
    return FormScan{image, QSizeF(millimetres(image.width(), image.dotsPerMeterX()),
                                  millimetres(image.height(), image.dotsPerMeterY()))};
}

} // namespace

std::optional<FormScan> 读入表格扫描图(const QString &path, QString *error)
{
    // The readers write to *error without checking it, so a caller's null is replaced here.
    QString ignored;
    if (!error)
        error = &ignored;
    if (!QFileInfo(path).isFile()) {
        *error = cannotRead(path, u"文件不存在。"_s);
        return std::nullopt;
    }
    if (QFileInfo(path).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0)
        return readPdf(path, error);
    return readImage(path, error);
}

QString 表格扫描图筛选()
{
    return u"表格扫描图 (*.png *.jpg *.jpeg *.pdf)"_s;
}

} // namespace printing
