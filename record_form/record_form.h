#pragma once

#include <QWidget>

#include <memory>

namespace app {
struct AppContext;
class EditModes;
} // namespace app

namespace record_form {

// The certificate record form of the main window: the group boxes with the
// record's controls, the record list, and the operations on the shown record.
// The main window dispatches its commands here.
class RecordForm : public QWidget
{
    Q_OBJECT

public:
    RecordForm(app::AppContext &context, app::EditModes &editModes, QWidget *parent = nullptr);
    ~RecordForm() override;

    // Showing, listing, counting.
    void 显示当前记录();
    void 刷新记录列表();
    void 更新记录计数();
    void 显示返回记录();
    void 更新记录总数提示(); // 提示3: "共有" + count + "条记录！"

    // Navigation.
    void 首记录();
    void 上一记录();
    void 下一记录();
    void 尾记录();

    // Record operations.
    void 开始新增();
    bool 保存新增();
    void 保存修改();
    void 撤消编辑();
    void 删除当前记录();
    // Asks "记录已被修改，是否保存！" while a modification is pending, then saves or undoes.
    void 确认保存修改();

signals:
    // Text for the record counter panel of the status bar.
    void 记录计数Changed(const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace record_form
