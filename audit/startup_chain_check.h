#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace audit {

// Checks the trail's chain on a thread of its own once the main window is
// up; a broken chain is told to the clerk as a warning over parent, and the
// program goes on either way. The check stops early when parent goes away.
void 启动时校验(session::Session &session, QWidget *parent);

} // namespace audit
