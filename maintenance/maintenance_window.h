#pragma once

#include "maintenance/core/readable_archive.h"
#include "maintenance/core/register_upkeep.h"
#include "maintenance/core/work_feedback.h"

#include <QDialog>
#include <QElapsedTimer>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace session {
class Session;
}

namespace maintenance {

// What the backup, restore and merge windows share: one layout (an archive
// path with 选择..., a progress bar, a go and a 返回 button), the file dialog
// through the platform seam, and a busy state in which the window neither
// closes nor takes clicks while the clock and painting go on.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII.)
class 维护窗口 : public QDialog
{
public:
    struct 外观
    {
        QString 标题;
        QString 外框名, 外框标题;
        QString 内框名, 内框标题;
        QString 编辑框名, 选择按钮名;
        QString 对话框标题;
        bool 保存对话框 = false;
        QString 进度条名;
        QString 执行按钮名, 执行文字;
        QString 返回按钮名;
    };

    维护窗口(session::Session &session, const 外观 &look, QWidget *parent);
    ~维护窗口() override;

    static const QString 文件过滤器;

protected:
    virtual void 执行() = 0;

    session::Session &m_session;
    QString 路径() const;
    // Puts a path into the box, where the clerk sees what will be used.
    void 设置路径(const QString &path);
    void 设置进度(int value);
    // For the work: keeps the window painted and its bar moving from `from`
    // to 100, while the clerk's clicks and keys wait.
    保持响应 响应(int from = 0);
    // For an encrypted archive: the clerk is asked through the platform's seam.
    口令来源 问口令();
    // Runs work on a thread of its own, for work on files nothing here has
    // open: this thread goes on painting and ticking (the clerk's clicks and
    // keys wait), the bar follows the work from `from` to 100, and a
    // passphrase the work asks for is asked here. Returns when it has ended.
    void 在后台执行(int from, const 登记维护::后台工作 &work);
    // Runs step on this window's thread, from the work's thread too, and
    // returns once it is done.
    void 在此执行(const std::function<void()> &step);
    // After the register was opened again: its ids are learnt in the event
    // loop's idle steps while the window goes on answering, so showing its
    // count afterwards reads nothing more (a million ids read at once would
    // freeze the window).
    void 等登记册计数();
    // Both, for the register's upkeep.
    登记维护::窗口配合 配合();

    // Busy from construction to destruction: buttons off, closing refused.
    class 工作中
    {
    public:
        explicit 工作中(维护窗口 &window);
        ~工作中();
        工作中(const 工作中 &) = delete;
        工作中 &operator=(const 工作中 &) = delete;

    private:
        维护窗口 &m_window;
    };

    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void 选择文件();
    void 设置忙(bool busy);

    QGroupBox *m_外框 = nullptr;
    QGroupBox *m_内框 = nullptr;
    QLineEdit *m_编辑框 = nullptr;
    QPushButton *m_选择按钮 = nullptr;
    QProgressBar *m_进度条 = nullptr;
    QPushButton *m_执行按钮 = nullptr;
    QPushButton *m_返回按钮 = nullptr;
    QString m_对话框标题;
    bool m_保存对话框 = false;
    bool m_忙 = false;
    QElapsedTimer m_上次响应;
};

} // namespace maintenance
