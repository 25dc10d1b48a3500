#pragma once

#include <QString>

class QChart;

namespace statistics {

// Writes the chart (shown in a view) as a picture: a PDF page when the path
// ends in .pdf, else a PNG image. Whole or not at all; false with a message
// for the clerk naming the file.
bool 保存图表文件(QChart *chart, const QString &path, QString *error);

} // namespace statistics
