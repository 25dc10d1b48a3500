#pragma once

#include <QDialog>

namespace session {
class Session;
}

namespace ledger {

// 证件管理 → 签发记录…: every form issued, newest first, and what was
// printed on the one chosen.
class IssueListWindow : public QDialog
{
public:
    IssueListWindow(session::Session &session, QWidget *parent = nullptr);
};

} // namespace ledger
