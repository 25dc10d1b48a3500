#pragma once

#include <QDialog>

namespace session {
class Session;
}

namespace ledger {

// A record's forms from the record list's context menu (证件记录): every
// serial issued to it and spoiled from it, with who and when.
class FormHistoryWindow : public QDialog
{
public:
    FormHistoryWindow(session::Session &session, const QString &serial, QWidget *parent = nullptr);
};

} // namespace ledger
