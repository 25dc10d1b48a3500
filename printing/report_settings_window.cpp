/*
 * Edits the register report's title, unit and three fonts, and writes them to the settings record
 * in one go. The constructor builds the controls, then fills them from the stored settings;
 * nothing is written until 修改 is pressed. Font names are checked against their field widths twice:
 * when picked in the font dialog, and again before saving, since they can also be typed. A
 * successful save closes the window as accepted, while a refusal or a failed write leaves it open
 * with the boxes as they are.
 */
#include "printing/report_settings_window.h"

#include "audit/core/settings_events.h"
#include "platform/form_group_box.h"
#include "platform/gbk_width_validator.h"
#include "platform/placed_controls.h"
#include "printing/core/report_settings.h"
#include "printing/core/report_units.h"
#include "printing/report_font.h"
#include "session/session.h"
#include "store/gbk_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

using platform::新按钮;
using platform::新标签;

QGroupBox *新分组框(QWidget *parent, const QString &name, const QString &title, QRect geometry)
{
    return platform::放置<platform::FormGroupBox>(parent, name, geometry, title);
}

// Hides the platform helper of the same name for the rest of this file, so every edit box made
// below gets the tighter padding. The call inside needs its platform:: prefix, or it would call
// itself.
QLineEdit *新编辑框(QWidget *parent, const QString &name, QRect geometry)
{
    auto *edit = platform::新编辑框(parent, name, geometry);
    // The boxes are 16 pixels high; the style's inner padding would hide the text.
    edit->setStyleSheet(u"QLineEdit { padding: 0px 1px; }"_s);
    return edit;
}

} // namespace

// The settings file handle is opened before the body runs, because 建立控件 reads its field widths.
// 窗口创建 comes second, since it fills the boxes made there.
报表设置窗口::报表设置窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_设置文件(session.engine.file(store::别名::id)),
      m_字体(报表字体(u"宋体"_s, 默认对话框字号))
{
    setObjectName(u"报表设置窗口"_s);
    建立控件();
    窗口创建();
}

报表设置窗口::~报表设置窗口() = default;

// Controls sit at fixed pixel positions, each measured from the corner of its group box and not of
// the window. Creation order is also the default tab order, so moving a line changes how Tab walks
// through the boxes.
void 报表设置窗口::建立控件()
{
    platform::设为固定窗口(this, u"报表设置"_s, {318, 298});

    m_分组框2 = 新分组框(this, u"分组框2"_s, u"报表设置"_s, {4, 6, 304, 256});

    m_分组框5 = 新分组框(m_分组框2, u"分组框5"_s, u"标题"_s, {6, 22, 288, 64});
    新标签(m_分组框5, u"透明标签40"_s, u"名称"_s, {8, 12, 25, 21});
    m_标题编辑框 = 新编辑框(m_分组框5, u"标题编辑框"_s, {39, 13, 240, 16});
    新标签(m_分组框5, u"透明标签42"_s, u"标题字体"_s, {8, 36, 48, 21});
    m_字体编辑框 = 新编辑框(m_分组框5, u"字体编辑框"_s, {62, 37, 86, 16});
    新标签(m_分组框5, u"透明标签41"_s, u"字号"_s, {151, 36, 25, 21});
    m_字号编辑框 = 新编辑框(m_分组框5, u"字号编辑框"_s, {179, 37, 45, 16});
    m_按钮5 = 新按钮(m_分组框5, u"按钮5"_s, u"设置字体"_s, {229, 37, 56, 20});

    m_分组框7 = 新分组框(m_分组框2, u"分组框7"_s, u"单位"_s, {6, 97, 288, 64});
    新标签(m_分组框7, u"透明标签37"_s, u"名称"_s, {8, 12, 25, 21});
    m_单位编辑框 = 新编辑框(m_分组框7, u"单位编辑框"_s, {39, 13, 240, 16});
    新标签(m_分组框7, u"透明标签38"_s, u"单位字体"_s, {8, 37, 48, 21});
    m_字体编辑框1 = 新编辑框(m_分组框7, u"字体编辑框1"_s, {62, 37, 86, 16});
    新标签(m_分组框7, u"透明标签39"_s, u"字号"_s, {151, 37, 25, 21});
    m_字号编辑框1 = 新编辑框(m_分组框7, u"字号编辑框1"_s, {179, 37, 45, 16});
    m_按钮12 = 新按钮(m_分组框7, u"按钮12"_s, u"设置字体"_s, {229, 37, 56, 20});

    m_分组框3 = 新分组框(m_分组框2, u"分组框3"_s, u"表项设置"_s, {6, 172, 288, 36});
    新标签(m_分组框3, u"透明标签43"_s, u"报表字体"_s, {8, 12, 48, 21});
    m_字体编辑框2 = 新编辑框(m_分组框3, u"字体编辑框2"_s, {62, 13, 86, 16});
    新标签(m_分组框3, u"透明标签44"_s, u"字号"_s, {151, 12, 25, 21});
    m_字号编辑框2 = 新编辑框(m_分组框3, u"字号编辑框2"_s, {179, 13, 45, 16});
    m_按钮18 = 新按钮(m_分组框3, u"按钮18"_s, u"设置字体"_s, {229, 13, 56, 20});

    m_按钮13 = 新按钮(m_分组框2, u"按钮13"_s, u"修　改"_s, {83, 220, 50, 24});
    m_按钮14 = 新按钮(m_分组框2, u"按钮14"_s, u"返　回"_s, {171, 220, 50, 24});

    // The text boxes hold no more than their settings field can store.
    const store::FieldList fields = m_设置文件.fields();
    // Finds a field's width by its exact name, and falls back to 20 when the settings file has no
    // such field.
    auto width = [&fields](const QString &name) {
        for (const auto &field : fields)
            if (field.name == name)
                return field.width;
        return 20;
    };
    // Made after the edit boxes, because it copies their pointers. Both font name checks work from
    // this list, and its order decides which box is complained about first.
    m_字体框 = {{m_字体编辑框, u"标题字体"_s, width(u"标题字体"_s)},
                {m_字体编辑框1, u"单位字体"_s, width(u"单位字体"_s)},
                {m_字体编辑框2, u"报表字体"_s, width(u"报表字体"_s)}};
    for (auto [edit, field] : {std::pair{m_标题编辑框, u"标题"_s}, std::pair{m_单位编辑框, u"单位"_s},
                               std::pair{m_字体编辑框, u"标题字体"_s}, std::pair{m_字体编辑框1, u"单位字体"_s},
                               std::pair{m_字体编辑框2, u"报表字体"_s}}) {
        // A font name stopped at the field's width names a face that does not
        // exist: the font boxes take a name whole, and 修改 refuses one too long.
        const bool font = field.endsWith(u"字体"_s);
        // The title and unit are held to their field width as they are typed. Font boxes get the
        // largest int as their limit, so length alone does not stop typing there. The three size
        // boxes get no validator.
        auto *validator =
            new platform::GbkWidthValidator(edit, field, font ? std::numeric_limits<int>::max() : width(field), false);
        edit->setValidator(validator);
        connect(validator, &platform::GbkWidthValidator::refused, this, [this](const QString &message) {
            m_session.platform.messages.tell(this, message, u"提示！"_s, platform::Icon::Information);
        });
    }

    // Each button passes its own pair of boxes, so one method serves all three groups.
    connect(m_按钮5, &QPushButton::clicked, this, [this] { 设置字体(m_字体编辑框, m_字号编辑框); });
    connect(m_按钮12, &QPushButton::clicked, this, [this] { 设置字体(m_字体编辑框1, m_字号编辑框1); });
    connect(m_按钮18, &QPushButton::clicked, this, [this] { 设置字体(m_字体编辑框2, m_字号编辑框2); });
    connect(m_按钮13, &QPushButton::clicked, this, [this] { 按钮13被单击(); });
    // Leaves without writing; whatever was typed is dropped.
    connect(m_按钮14, &QPushButton::clicked, this, [this] { reject(); });
}

void 报表设置窗口::窗口创建()
{
    m_设置文件.first(); // the one settings record
    const 报表设置 settings = 报表设置::读取(m_session.engine);
    // setText does not consult the validator, so a stored value appears whole even if typing it
    // would be refused.
    m_标题编辑框->setText(settings.标题);
    m_字体编辑框->setText(settings.标题字体);
    m_字号编辑框->setText(QString::number(settings.标题字号));
    m_单位编辑框->setText(settings.单位);
    m_字体编辑框1->setText(settings.单位字体);
    m_字号编辑框1->setText(QString::number(settings.单位字号));
    m_字体编辑框2->setText(settings.报表字体);
    m_字号编辑框2->setText(QString::number(settings.报表字号));
}

// Puts the chosen face and size into one group's boxes. m_字体 is shared, so the dialog opens in
// each group with the font last accepted in any of them. A cancel before any choice writes the
// starting font, whose size of 40 quarter points is 10 points.
void 报表设置窗口::设置字体(QLineEdit *face, QLineEdit *size)
{
    // Cancelling leaves the dialog holding what it held, and that goes into the boxes.
    if (const auto chosen = m_session.platform.fonts.chooseFont(this, m_字体, u"请选择字体"_s)) {
        // The boxes take what the program puts in without asking their
        // validator, so a face too long for its field would only fail at 修改.
        if (const QString refusal = 字体名称不能存(chosen->family(), face); !refusal.isEmpty()) {
            m_session.platform.messages.tell(this, refusal, u"提示！"_s, platform::Icon::Information);
            return;
        }
        // Kept only after the check, so a refused face changes neither the boxes nor what the
        // dialog offers next.
        m_字体 = *chosen;
    }
    face->setText(m_字体.family());
    size->setText(QString::number(报表字号(m_字体)));
}

// The edit box is matched by pointer to find its field's width. A box outside the list has no
// limit to check, and gives the empty answer that means the name can be stored.
QString 报表设置窗口::字体名称不能存(const QString &family, const QLineEdit *face) const
{
    const auto box = std::find_if(m_字体框.begin(), m_字体框.end(), [face](const 字体框 &b) { return b.edit == face; });
    if (box == m_字体框.end())
        return {};
    const int bytes = store::gbk::byteLength(family);
    // A negative length marks a character outside GBK. It has to be tested first, because a
    // negative number would pass the width test below.
    if (bytes < 0)
        return u"字体名称“%1”中有GBK编码中没有的字符，不能保存，请选择其他字体。"_s.arg(family);
    // A name that fills the field exactly is accepted. Chinese characters take two bytes each in
    // GBK, so 宋体 needs 4 and fits a width of 4 but not 3.
    if (bytes > box->width)
        return u"字体名称“%1”超过了%2个字节，不能保存，请选择其他字体。"_s.arg(family).arg(box->width);
    return {};
}

// Checks the boxes as they stand, typed names included, and stops at the first that is too long.
// In a 20-byte field ten Chinese characters pass, and eleven, at 22 bytes, are refused.
bool 报表设置窗口::字体名称都能存()
{
    for (const 字体框 &box : m_字体框) {
        const QString name = box.edit->text();
        const int bytes = store::gbk::byteLength(name);
        if (bytes <= box.width)
            continue;
        m_session.platform.messages.tell(this,
                                         u"“%1”的字体名称“%2”有%3个字节，超过了能保存的%4个字节，没有保存。\n"
                                         u"请改用名称较短的字体，或按“设置字体”选择。"_s.arg(box.field, name)
                                             .arg(bytes)
                                             .arg(box.width),
                                         u"提示！"_s, platform::Icon::Information);
        // With the whole name selected, the next keystroke replaces it.
        box.edit->setFocus();
        box.edit->selectAll();
        return false;
    }
    return true;
}

// True for Yes alone; any other answer stops the save.
bool 报表设置窗口::询问(const QString &text)
{
    const platform::Message question{text,
                                     u"询问！"_s,
                                     platform::Icon::Information,
                                     {platform::Answer::Yes, platform::Answer::No},
                                     platform::Answer::Yes};
    return m_session.platform.messages.show(this, question) == platform::Answer::Yes;
}

// The name check comes before the questions, so nobody is asked to confirm a save that would then
// be refused. Each early return leaves the window open and the record untouched.
void 报表设置窗口::按钮13被单击()
{
    if (!字体名称都能存())
        return;
    // Only a text with no characters at all asks; one made of spaces is saved without a question.
    if (m_标题编辑框->text().isEmpty() && !询问(u"您将标题设为空，要保存吗？"_s))
        return;
    if (m_单位编辑框->text().isEmpty() && !询问(u"您将单位设为空，要保存吗？"_s))
        return;
    // Sizes go in as typed: the record engine reads a text as a whole number
    // the shared way (a text that is no number is 0, fractions cut toward zero).
    const QVariantMap values{
        {u"标题"_s, m_标题编辑框->text()},      {u"标题字号"_s, m_字号编辑框->text()},
        {u"单位"_s, m_单位编辑框->text()},      {u"单位字号"_s, m_字号编辑框1->text()},
        {u"标题字体"_s, m_字体编辑框->text()},  {u"单位字体"_s, m_字体编辑框1->text()},
        {u"报表字体"_s, m_字体编辑框2->text()}, {u"报表字号"_s, m_字号编辑框2->text()},
    };
    // Returns to the settings record before the audit entry is built and the values are written,
    // so both work on that record.
    m_设置文件.first();
    const audit::写入随改动 entry = audit::设置条目(m_session.经手方(), audit::事件::修改报表设置, m_设置文件, values);
    // The entry goes in by address with the values, so it must live until write returns. On
    // failure the window stays open and the typed values can be tried again.
    if (!m_设置文件.write(values, &entry)) {
        m_session.platform.messages.tell(this, u"修改失败！"_s + u'\n' + m_设置文件.lastError());
        return;
    }
    m_session.platform.messages.tell(this, u"修改成功！下次将启用新的设置！请单击打印预览查看效果！"_s, u"恭喜！"_s,
                                     platform::Icon::Information);
    // Reached only after a successful write, so an accepted result tells the caller that the
    // settings were saved.
    accept();
}

} // namespace printing
