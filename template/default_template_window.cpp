/*
 * Shows the default template record in a fixed-size dialog and writes the clerk's changes back to
 * it. The constructor builds the controls and then fills them from the first record; the modify
 * button gathers them into one row, writes it with an audit entry and closes the dialog on
 * success. Loading goes by field name but saving goes by position, so the saved row has to keep
 * the field order of the template file.
 */
#include "template/default_template_window.h"

#include "audit/core/settings_events.h"
#include "platform/gbk_width_validator.h"
#include "platform/placed_controls.h"
#include "session/session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace default_template {

namespace {

using platform::新分组框;
using platform::新单选框;
using platform::新按钮;
using platform::新标签;
using platform::新编辑框;

// These texts are button captions and stored values at once: changing one would stop existing
// records from matching when they are loaded.
const QString 字段性别 = u"性别"_s;
const QString 男 = u"男"_s;
const QString 女 = u"女"_s;

} // namespace

默认模板窗口::默认模板窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_模板文件(session.engine.file(store::别名::mr))
{
    setObjectName(u"默认模板窗口"_s);
    // The controls must exist before 窗口创建 runs, since it sets their contents through the member
    // pointers.
    建立控件();
    窗口创建();
}

默认模板窗口::~默认模板窗口() = default;

void 默认模板窗口::建立控件()
{
    platform::设为固定窗口(this, u"默认模板设置"_s, {241, 277});

    m_模板设置 = 新分组框(this, u"模板设置"_s, u"默认模板设置"_s, {4, 4, 227, 236});

    QGroupBox *分组框19 = 新分组框(m_模板设置, u"分组框19"_s, u"性　别："_s, {16, 18, 193, 34});
    // Both buttons sit in the same group box, which is what makes Qt untick one when the other is
    // ticked.
    m_单选框10 = 新单选框(分组框19, u"单选框10"_s, 男, {42, 15, 32, 13});
    m_单选框11 = 新单选框(分组框19, u"单选框11"_s, 女, {118, 15, 32, 13});

    QGroupBox *分组框15 = 新分组框(m_模板设置, u"分组框15"_s, u"出生地："_s, {17, 53, 193, 69});
    m_ss = 新编辑框(分组框15, u"ss"_s, {4, 22, 63, 16});
    新标签(分组框15, u"透明标签54"_s, u"省"_s, {70, 23, 15, 14});
    m_s1 = 新编辑框(分组框15, u"s1"_s, {108, 23, 63, 16});
    新标签(分组框15, u"透明标签55"_s, u"市"_s, {175, 23, 15, 14});
    m_xx = 新编辑框(分组框15, u"xx"_s, {4, 45, 63, 16});
    新标签(分组框15, u"透明标签56"_s, u"县/区"_s, {70, 45, 31, 14});
    m_x1 = 新编辑框(分组框15, u"x1"_s, {108, 45, 63, 16});
    新标签(分组框15, u"透明标签57"_s, u"乡"_s, {175, 45, 15, 14});

    QGroupBox *分组框16 = 新分组框(m_模板设置, u"分组框16"_s, u"医疗机构："_s, {17, 124, 193, 69});
    新标签(分组框16, u"透明标签58"_s, u"出生地点分类："_s, {7, 18, 87, 14});
    m_出生地点分类1 = 新编辑框(分组框16, u"出生地点分类1"_s, {90, 16, 96, 16});
    新标签(分组框16, u"透明标签59"_s, u"接生机构名称："_s, {7, 43, 87, 14});
    m_接生机构名称1 = 新编辑框(分组框16, u"接生机构名称1"_s, {90, 41, 96, 16});

    m_按钮11 = 新按钮(m_模板设置, u"按钮11"_s, u"修　改"_s, {49, 202, 50, 24});
    m_按钮10 = 新按钮(m_模板设置, u"按钮10"_s, u"返　回"_s, {127, 202, 50, 24});

    // Each box holds no more than its template field can store; a refused
    // keystroke is told rather than dropped in silence.
    const store::FieldList fields = m_模板文件.fields();
    auto 宽度 = [&fields](const QString &field) {
        for (const auto &definition : fields) {
            if (definition.name == field)
                return definition.width;
        }
        // A field missing from the list gets 20, the width the template's text fields are defined
        // with.
        return 20;
    };
    // The box names do not tell their fields, so this table does: m_xx is 县 and m_x1 is 乡. 窗口创建
    // and the row built on saving must pair them the same way.
    const std::pair<QLineEdit *, QString> boxes[] = {{m_ss, u"省"_s},
                                                     {m_s1, u"市"_s},
                                                     {m_xx, u"县"_s},
                                                     {m_x1, u"乡"_s},
                                                     {m_出生地点分类1, u"出生地点分类"_s},
                                                     {m_接生机构名称1, u"接生机构名称"_s}};
    for (const auto &[edit, field] : boxes) {
        auto *validator = new platform::GbkWidthValidator(edit, field, 宽度(field), false);
        edit->setValidator(validator);
        connect(validator, &platform::GbkWidthValidator::refused, this, [this](const QString &message) {
            m_session.platform.messages.tell(this, message, u"提示！"_s, platform::Icon::Information);
        });
    }

    connect(m_按钮11, &QPushButton::clicked, this, [this] { 按钮11被单击(); });
    // Returning closes the dialog without writing, so edits in the boxes are dropped.
    connect(m_按钮10, &QPushButton::clicked, this, [this] { reject(); });
}

void 默认模板窗口::窗口创建()
{
    store::RecordHandle &mr = m_模板文件;
    mr.first();
    // Text other than 男, an empty one included, ticks 女, so one of the two is chosen either way.
    if (mr.readText(字段性别) == 男)
        m_单选框10->setChecked(true);
    else
        m_单选框11->setChecked(true);
    m_ss->setText(mr.readText(u"省"_s));
    m_s1->setText(mr.readText(u"市"_s));
    m_xx->setText(mr.readText(u"县"_s));
    m_x1->setText(mr.readText(u"乡"_s));
    m_接生机构名称1->setText(mr.readText(u"接生机构名称"_s));
    m_出生地点分类1->setText(mr.readText(u"出生地点分类"_s));
}

void 默认模板窗口::按钮11被单击()
{
    store::RecordHandle &mr = m_模板文件;
    mr.first();
    // The order is that of 模板字段, with 出生地点分类 before 接生机构名称; swapping two entries would store each
    // under the other's field.
    const QVariantList values{
        m_单选框10->isChecked() ? 男 : 女, m_ss->text(),           m_s1->text(), m_xx->text(), m_x1->text(),
        m_出生地点分类1->text(),           m_接生机构名称1->text()};
    // Made before the write, while the record still holds its old values, and handed to write() so
    // that the change and its entry go together.
    const audit::写入随改动 entry = audit::设置条目(m_session.经手方(), audit::事件::修改模板, mr, values);
    // A template file without its record has nothing to write into.
    const bool written = m_模板文件.isOpen() && mr.recordCount() > 0 && mr.write(values, &entry);
    auto &messages = m_session.platform.messages;
    // On failure the dialog stays open with what was typed, so the clerk can try again.
    if (!written) {
        messages.tell(this, u"修改失败!"_s, u"提示！"_s, platform::Icon::Information);
        return;
    }
    messages.tell(this, u"修改默认模板成功,下次将启用！"_s, u"恭喜！"_s, platform::Icon::Information);
    accept();
}

} // namespace default_template
