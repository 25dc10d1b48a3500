#pragma once

#include "platform/core/passphrase.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

// 口令窗口: asks for the passphrase of an encrypted backup. For a new one it
// is typed twice and its strength shown as it is typed; 确定 takes it only
// when both agree and it is long enough, saying why not in the window. The
// boxes are emptied as soon as the passphrase is taken or the window closes.
// (No Q_OBJECT: moc cannot read a class name outside ASCII.)
class 口令窗口 : public QDialog
{
public:
    enum class 用途 { 新备份, 读备份 };
    口令窗口(用途 purpose, const QString &archive, QWidget *parent = nullptr);
    ~口令窗口() override;

    // The passphrase once 确定 took it; nullopt otherwise. Only once.
    std::optional<口令> 取出口令();

protected:
    void done(int result) override;

private:
    void 更新强度();
    void 确定();

    用途 m_purpose;
    QLineEdit *m_口令框1 = nullptr;
    QLineEdit *m_口令框2 = nullptr;
    QLabel *m_强度标签 = nullptr;
    QLabel *m_提示标签 = nullptr;
    std::optional<口令> m_口令;
};

} // namespace platform
