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
    // A click on an item of the record list.
    void 列表项单击();

    // Record operations.
    void 开始新增();
    bool 保存新增();
    void 保存修改();
    void 撤消编辑();
    void 删除当前记录();
    // The void box 选择框1 was clicked (it has already toggled).
    void 作废框单击();
    // Asks "记录已被修改，是否保存！" while a modification is pending, then saves or undoes.
    void 确认保存修改();
    // 确认保存修改, then whether the shown record may be left: not while a save
    // the clerk asked for failed its checks and the typed change still stands.
    bool 可以离开当前记录();
    // The same, and a new record being entered is dropped only when the clerk
    // agrees: for whatever puts another record into the form.
    bool 可以放下当前记录();
    // Whether the clerk has changed anything in the form since the record (or
    // the new, template-filled form) was put into it.
    bool 有未保存的输入() const;

signals:
    // Text for the record counter panel of the status bar (an ASCII name: moc
    // cannot read other identifiers).
    void recordCounterChanged(const QString &text);
    // 历史 was chosen in a record's context menu: that certificate's entries
    // in the audit trail are wanted.
    void historyRequested(const QString &certificateNumber);

private:
    // Settles a pending change, then moves unless the register refuses (with its message).
    void 移动(bool (session::Register::*move)(QString *refusal));

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace record_form
