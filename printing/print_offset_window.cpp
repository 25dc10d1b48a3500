#include "printing/print_offset_window.h"

#include "audit/core/settings_events.h"
#include "platform/placed_controls.h"
#include "platform/platform.h"
#include "printing/certificate_preview_window.h"
#include "printing/certificate_printer_choice.h"
#include "printing/core/certificate_current.h"
#include "printing/core/certificate_print_settings.h"
#include "printing/core/certificate_printer_setting.h"
#include "printing/core/certificate_sheet_bounds.h"
#include "printing/core/print_offset.h"
#include "printing/print_offset_number_box.h"
#include "session/session.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

using platform::新分组框;
using platform::新单选框;
using platform::新按钮;
using platform::新标签;

OffsetNumberBox *新整数框(QWidget *parent, const QString &name, QRect geometry)
{
    return platform::放置<OffsetNumberBox>(parent, name, geometry);
}

} // namespace

打印定位窗口::打印定位窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_设置文件(session.engine.file(store::别名::id))
{
    setObjectName(u"打印定位窗口"_s);
    建立控件();
    窗口创建();
}

打印定位窗口::~打印定位窗口() = default;

void 打印定位窗口::建立控件()
{
    platform::设为固定窗口(this, u"打印定位设置"_s, {266, 274});

    m_分组框23 = 新分组框(this, u"分组框23"_s, u"打印定位设置"_s, {6, 6, 248, 235});
    m_透明标签60 = 新标签(
        m_分组框23, u"透明标签60"_s,
        u"　　如果您觉得打印的位置不对的话，请在这里调整：(注：只因未见新版[出生证明]，故定位有偏差！请支持！)"_s,
        {19, 21, 209, 48});
    m_透明标签60->setWordWrap(true);

    m_分组框1 = 新分组框(m_分组框23, u"分组框1"_s, u"主页"_s, {31, 65, 184, 72});
    新标签(m_分组框1, u"透明标签61"_s, u"横坐标："_s, {17, 15, 47, 20});
    m_编辑框7 = 新整数框(m_分组框1, u"编辑框7"_s, {65, 16, 78, 16});
    新标签(m_分组框1, u"透明标签62"_s, u"纵坐标："_s, {17, 41, 47, 20});
    m_编辑框8 = 新整数框(m_分组框1, u"编辑框8"_s, {65, 43, 78, 16});

    m_分组框2 = 新分组框(m_分组框23, u"分组框2"_s, u"打印方向"_s, {32, 144, 184, 54});
    m_单选框1 = 新单选框(m_分组框2, u"单选框1"_s, u"横向"_s, {19, 12, 48, 24});
    m_单选框2 = 新单选框(m_分组框2, u"单选框2"_s, u"纵向"_s, {113, 12, 48, 24});
    // Makes the two directions exclusive, so testing the first button is enough to know which one
    // is chosen.
    auto *方向 = new QButtonGroup(m_分组框2);
    方向->addButton(m_单选框1);
    方向->addButton(m_单选框2);
    新标签(m_分组框2, u"标签1"_s, u"注：证卡打印机刚好相反！"_s, {19, 34, 145, 17});

    m_按钮4 = 新按钮(m_分组框23, u"按钮4"_s, u"修　改"_s, {45, 205, 50, 24});
    m_按钮16 = 新按钮(m_分组框23, u"按钮16"_s, u"还原默认"_s, {95, 205, 56, 24});
    m_按钮3 = 新按钮(m_分组框23, u"按钮3"_s, u"返　回"_s, {151, 205, 51, 24});
    // Not on the old form: checks the offsets being edited on screen, before
    // they are stored or a numbered form is spent.
    m_预览按钮 = 新按钮(this, u"预览按钮"_s, u"定位预览…"_s, {95, 246, 76, 22});

    // Lambdas reach the private methods without moc slots; with `this` as context the connections
    // end with the window.
    connect(m_按钮4, &QPushButton::clicked, this, [this] { 按钮4被单击(); });
    connect(m_按钮16, &QPushButton::clicked, this, [this] { 按钮16被单击(); });
    connect(m_按钮3, &QPushButton::clicked, this, [this] { 按钮3被单击(); });
    connect(m_预览按钮, &QPushButton::clicked, this, [this] { 定位预览(); });
}

void 打印定位窗口::窗口创建()
{
    store::RecordHandle &id = m_设置文件;
    id.first();
    const bool 横向 = id.readInteger(设置字段::yy) == 1;
    m_单选框1->setChecked(横向);
    m_单选框2->setChecked(!横向);
    m_编辑框7->setText(id.readText(设置字段::横坐标));
    m_编辑框8->setText(id.readText(设置字段::纵坐标));
}

// A number past the range is refused whole: a digit dropped behind the
// clerk's back would put the print somewhere nobody chose.
bool 打印定位窗口::偏移在范围内(OffsetNumberBox *box, const QString &field)
{
    bool number = false;
    const double value = box->text().toDouble(&number);
    if (!number || (value >= OffsetNumberBox::minimum && value <= OffsetNumberBox::maximum))
        return true;
    m_session.platform.messages.tell(this,
                                     u"“%1”只能在%2到%3之间（单位0.1毫米），现在是%4，没有保存。"_s.arg(field)
                                         .arg(OffsetNumberBox::minimum)
                                         .arg(OffsetNumberBox::maximum)
                                         .arg(box->text()),
                                     u"提示！"_s, platform::Icon::Information);
    box->setFocus();
    box->selectAll();
    return false;
}

void 打印定位窗口::按钮4被单击()
{
    if (!偏移在范围内(m_编辑框7, 设置字段::横坐标) || !偏移在范围内(m_编辑框8, 设置字段::纵坐标))
        return;
    const QVariantMap values{{设置字段::横坐标, m_编辑框7->text()},
                             {设置字段::纵坐标, m_编辑框8->text()},
                             {设置字段::yy, m_单选框1->isChecked() ? 1 : 0}};
    const audit::写入随改动 entry = audit::设置条目(m_session.经手方(), audit::事件::修改打印设置, m_设置文件, values);
    if (m_设置文件.isOpen() && m_设置文件.write(values, &entry)) {
        m_session.platform.messages.tell(this, u"修改成功!下次将启用新的设定!"_s, u"恭喜!"_s,
                                         platform::Icon::Information);
        提醒出界();
        accept();
        return;
    }
    m_session.platform.messages.tell(this, u"修改失败!请重启后再输入!"_s);
}

std::optional<platform::FormSheet> 打印定位窗口::纸张() const
{
    return m_session.platform.formPrinter.sheet(读证明打印机(m_session.root), m_单选框1->isChecked() ? 1 : 0);
}

// Stored all the same: the clerk may want to try the offsets on plain paper
// first; printing asks again before a form is spent.
void 打印定位窗口::提醒出界()
{
    const std::optional<platform::FormSheet> sheet = 纸张();
    if (!sheet)
        return; // printing says what became of the printer
    const int X = 偏移量(m_编辑框7->text());
    const int Y = 偏移量(m_编辑框8->text());
    // The certificate the preview shows; with none shown, one of everyday length.
    const CertificateValues values = 当前证明值(m_session).value_or(样张证明值());
    const 出界内容 off = 证明出界内容(values, X, Y, *sheet);
    if (off.isEmpty())
        return;
    const QString text = u"按这个定位（横坐标%1，纵坐标%2，%3）用%4打印，%5超出了能印到的范围，印不到纸上。\n"
                         u"设定已经保存，如要调整请重新修改。"_s.arg(X)
                             .arg(Y)
                             .arg(m_单选框1->isChecked() ? u"横向"_s : u"纵向"_s, 纸张说明(*sheet), off.文字());
    m_session.platform.messages.tell(this, text, u"提示！"_s, platform::Icon::Information);
}

void 打印定位窗口::按钮16被单击()
{
    store::RecordHandle &id = m_设置文件;
    const QVariantMap values{{设置字段::横坐标, 默认横坐标}, {设置字段::纵坐标, 默认纵坐标}};
    const audit::写入随改动 entry = audit::设置条目(m_session.经手方(), audit::事件::修改打印设置, id, values);
    if (m_设置文件.isOpen() && id.write(values, &entry)) {
        m_session.platform.messages.tell(this, u"还原默认成功!"_s, u"恭喜!"_s, platform::Icon::Information);
        m_编辑框7->setText(id.readText(设置字段::横坐标));
        m_编辑框8->setText(id.readText(设置字段::纵坐标));
        return;
    }
    m_session.platform.messages.tell(this, u"还原默认失败，请手动设横为220，纵为240!"_s);
}

// Drops unsaved edits; defaults restored earlier stay, as they were already written.
void 打印定位窗口::按钮3被单击()
{
    reject();
}

void 打印定位窗口::定位预览()
{
    const std::optional<platform::FormSheet> sheet = 纸张();
    if (!sheet) {
        m_session.platform.messages.tell(this, m_session.platform.formPrinter.failure(), u"错误"_s,
                                         platform::Icon::Error);
        return;
    }
    const std::optional<CertificateValues> values = 当前证明值(m_session);
    证明预览窗口 window(m_session.platform, m_session.root, 偏移量(m_编辑框7->text()), 偏移量(m_编辑框8->text()),
                        *sheet, values, this);
    window.exec();
}

} // namespace printing
