#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace session {
class Session;
}

namespace maintenance {

// 自动备份设置: the folder, the rhythm and how many automatic backups to
// keep, for this workstation; with the last good backup and the last
// failure, so one told once a day can be read again here.
// (No Q_OBJECT: moc cannot read a class name outside ASCII.)
class 自动备份设置窗口 : public QDialog
{
public:
    explicit 自动备份设置窗口(session::Session &session, QWidget *parent = nullptr);

private:
    void 选择文件夹();
    void 确定();

    session::Session &m_session;
    QLineEdit *m_文件夹 = nullptr;
    QComboBox *m_节奏 = nullptr;
    QSpinBox *m_保留 = nullptr;
};

// Opens the window modally over the main window; returns when it closes.
void 打开自动备份设置窗口(session::Session &session, QWidget *parent);

} // namespace maintenance
