#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace printing {

// A scan of the blank certificate form with the size it has on paper, so the
// calibration preview can lay the print over it at true scale.
struct FormScan
{
    QImage image;
    QSizeF millimetres;
};

// PNG, JPEG (any image Qt reads) at the resolution the file states, or the
// first page of a PDF at its page size. Nothing, and why in *error, when the
// file cannot be read.
std::optional<FormScan> 读入表格扫描图(const QString &path, QString *error);

// What the clerk may choose in the file dialog.
QString 表格扫描图筛选();

} // namespace printing
