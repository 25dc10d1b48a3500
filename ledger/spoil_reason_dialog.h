#pragma once

#include "session/form_ledger.h"

#include <QString>

#include <optional>

class QWidget;

namespace session {
class Session;
}

namespace ledger {

// Asks why a form is spoiled (废证原因), under the text that says which form
// and what follows; nothing when the clerk cancels.
std::optional<session::废证原因选择> 询问废证原因(session::Session &session, QWidget *parent, const QString &text);

} // namespace ledger
