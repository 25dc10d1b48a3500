#pragma once

#include "platform/core/form_paper.h"
#include "store/record_engine.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace session {
class Session;
}

namespace printing {

class OffsetNumberBox;

// 打印定位窗口: shows and stores the print offsets 横坐标 and 纵坐标 and the
// orientation yy of the settings record, and puts the offsets back to their
// defaults. Offsets outside 0 to 1000 are refused; offsets that put some of
// the certificate off the chosen paper are stored with a warning naming what
// would be lost.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII.)
class 打印定位窗口 : public QDialog
{
public:
    explicit 打印定位窗口(session::Session &session, QWidget *parent = nullptr);
    ~打印定位窗口() override;

private:
    void 建立控件();
    void 窗口创建();
    void 按钮4被单击();
    bool 偏移在范围内(OffsetNumberBox *box, const QString &field);
    std::optional<platform::FormSheet> 纸张() const;
    void 提醒出界();
    void 按钮16被单击();
    void 按钮3被单击();
    void 定位预览();

    session::Session &m_session;
    store::RecordHandle m_设置文件;

    QGroupBox *m_分组框23 = nullptr;
    QLabel *m_透明标签60 = nullptr;
    QGroupBox *m_分组框1 = nullptr;
    OffsetNumberBox *m_编辑框7 = nullptr;
    OffsetNumberBox *m_编辑框8 = nullptr;
    QGroupBox *m_分组框2 = nullptr;
    QRadioButton *m_单选框1 = nullptr;
    QRadioButton *m_单选框2 = nullptr;
    QPushButton *m_按钮4 = nullptr;
    QPushButton *m_按钮16 = nullptr;
    QPushButton *m_按钮3 = nullptr;
    QPushButton *m_预览按钮 = nullptr;
};

} // namespace printing
