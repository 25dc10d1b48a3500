#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace session {
class Register;
class Session;
}

namespace record_form {

class RecordFormView;
class RecordListModel;

// The certificate record form of the main window: the group boxes with the
// record's controls, the record list, and the operations on the shown record.
// The main window dispatches its commands here.
class RecordForm : public QWidget
{
    Q_OBJECT

public:
    explicit RecordForm(session::Session &session, QWidget *parent = nullptr);
    ~RecordForm() override;

    RecordFormView &view() const;
    RecordListModel &listModel() const;

    // Puts the register's shown record into the controls.
    void 显示当前记录();

    // Navigation.
    void 首记录();
    void 上一记录();
    void 下一记录();
    void 尾记录();

    // Record operations.
    void 开始新增();
    // 保存: the new record or the change, whichever is in progress.
    void 保存();
    void 撤消编辑();
    void 删除当前记录();
    // The void box 选择框1 was clicked (it has already toggled).
    void 作废框单击();

signals:
    // Text for the record counter panel of the status bar (an ASCII name: moc
    // cannot read other identifiers).
    void recordCounterChanged(const QString &text);
    // 历史 was chosen in a record's context menu: that certificate's entries
    // in the audit trail are wanted.
    void historyRequested(const QString &certificateNumber);
    // 证件记录 was chosen there: the ledger's entries for the record bearing that serial.
    void formHistoryRequested(const QString &certificateNumber);

private:
    // The clerk moved the list's current row (a click or a key).
    void 列表行改变(int row);
    // The list's current row is the shown record (none while a new one is entered).
    void 同步列表();
    // Tells the register what the form now holds.
    void 报告输入();
    void connectInputReports();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace record_form
