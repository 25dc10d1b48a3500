#pragma once

#include <QString>

class QWidget;

namespace session {
class Session;
} // namespace session

namespace audit {

// Opens 操作日志窗口 modally over the main window; returns when it closes.
void 打开操作日志窗口(session::Session &session, QWidget *parent);

// The same window showing only the entries of that certificate.
void 打开记录历史(session::Session &session, const QString &出生证编号, QWidget *parent);

} // namespace audit
