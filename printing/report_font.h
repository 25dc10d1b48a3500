#pragma once

#include <QFont>
#include <QString>

namespace printing {

// The report's font sizes are quarter points (report_units.h); the font
// dialog speaks points. These two carry a size across unchanged in meaning.
QFont 报表字体(const QString &face, int size);
int 报表字号(const QFont &font);

// What the font dialog offers first: 宋体 at the report's default body size.
constexpr int 默认对话框字号 = 40;

} // namespace printing
