#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace session {
class Session;
}

// The 证件管理 menu's windows, each opened modally over parent.
namespace ledger {

void 打开入库窗口(session::Session &session, QWidget *parent);
void 打开废证登记窗口(session::Session &session, QWidget *parent);
void 打开签发记录窗口(session::Session &session, QWidget *parent);
// Shows a titled table in a print preview over owner: the shell hands the
// report's own preview in, so the ledger's windows need not know it.
using 表格打印 = std::function<void(QWidget *owner, const QString &title, const QStringList &headings,
                                    const QList<QStringList> &rows, const QList<int> &columnWidths)>;
// print: how 打印… shows the reconciliation (without one there is no 打印…).
void 打开对账窗口(session::Session &session, QWidget *parent, const 表格打印 &print = {});
// From a record's context menu, by the serial the record bears.
void 打开证件记录(session::Session &session, const QString &serial, QWidget *parent);

} // namespace ledger
