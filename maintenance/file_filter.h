#pragma once

#include <QString>

namespace maintenance {

// The system writes a file filter as pairs "description|patterns|..."; Qt's
// dialogs want "description (patterns);;...". A description that already
// shows its patterns in parentheses is taken as it is.
QString Qt文件过滤器(const QString &filter);

} // namespace maintenance
