#pragma once

#include <QString>

class QWidget;

namespace session {
class Session;
}

// The 证件管理 menu's windows, each opened modally over parent.
namespace ledger {

void 打开入库窗口(session::Session &session, QWidget *parent);
void 打开废证登记窗口(session::Session &session, QWidget *parent);
void 打开签发记录窗口(session::Session &session, QWidget *parent);
void 打开对账窗口(session::Session &session, QWidget *parent);
// From a record's context menu, by the serial the record bears.
void 打开证件记录(session::Session &session, const QString &serial, QWidget *parent);

} // namespace ledger
