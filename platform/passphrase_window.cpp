/*
 * Lays out the passphrase window for one of two purposes and hands over what was typed at most
 * once. 确定 checks the boxes, stores the passphrase in m_口令 and accepts; the caller then fetches it
 * with 取出口令. Closing goes through done, which empties the boxes but leaves m_口令 for that call.
 */
#include "platform/passphrase_window.h"

#include "platform/core/passphrase_strength.h"
#include "platform/placed_controls.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace platform {

口令窗口::口令窗口(用途 purpose, const QString &archive, QWidget *parent) : QDialog(parent), m_purpose(purpose)
{
    setObjectName(u"口令窗口"_s);
    const bool fresh = purpose == 用途::新备份;
    设为固定窗口(this, fresh ? u"设置备份口令"_s : u"输入备份口令"_s, {360, fresh ? 200 : 140});
    const QString intro = fresh
                              ? u"备份将用口令加密。口令不保存在任何地方，忘记了备份就再也打不开。"_s
                              : u"“%1”是加密的备份，请输入做备份时设的口令。"_s.arg(QDir::toNativeSeparators(archive));
    auto *label = 新标签(this, u"说明标签"_s, intro, {12, 8, 336, 40});
    label->setWordWrap(true);
    新标签(this, u"口令标签1"_s, u"口令："_s, {12, 56, 80, 20});
    m_口令框1 = 新编辑框(this, u"口令框1"_s, {96, 56, 252, 22});
    m_口令框1->setEchoMode(QLineEdit::Password);
    // y is where the message line goes, with the buttons 24 below it. Reading a backup gives 86
    // and buttons from 110 to 136 in a height of 140; a new one gives 138 and buttons from 162 to
    // 188 in 200.
    int y = 86;
    if (fresh) {
        新标签(this, u"口令标签2"_s, u"再输一次："_s, {12, 86, 80, 20});
        m_口令框2 = 新编辑框(this, u"口令框2"_s, {96, 86, 252, 22});
        m_口令框2->setEchoMode(QLineEdit::Password);
        新标签(this, u"强度标题"_s, u"强度："_s, {12, 114, 80, 20});
        m_强度标签 = 新标签(this, u"强度标签"_s, {}, {96, 114, 252, 20});
        y = 138;
        // Connected only for a new backup: in the other case m_强度标签 stays null and 更新强度 would
        // dereference it.
        connect(m_口令框1, &QLineEdit::textChanged, this, [this] { 更新强度(); });
        更新强度();
    }
    m_提示标签 = 新标签(this, u"提示标签"_s, {}, {12, y, 336, 20});
    m_提示标签->setStyleSheet(u"color: #b00000;"_s);
    auto *ok = 新按钮(this, u"确定按钮"_s, u"确　定"_s, {96, y + 24, 80, 26});
    auto *cancel = 新按钮(this, u"取消按钮"_s, u"取　消"_s, {200, y + 24, 80, 26});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { 确定(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    m_口令框1->setFocus();
}

口令窗口::~口令窗口() = default;

std::optional<口令> 口令窗口::取出口令()
{
    std::optional<口令> taken = std::move(m_口令);
    // Moving from an optional leaves it engaged, so without the reset a second call would return a
    // moved-from passphrase instead of nullopt.
    m_口令.reset();
    return taken;
}

void 口令窗口::更新强度()
{
    m_强度标签->setText(口令强度说明(评估口令(m_口令框1->text())));
}

void 口令窗口::确定()
{
    const QString first = m_口令框1->text();
    if (first.isEmpty()) {
        m_提示标签->setText(u"请输入口令。"_s);
        return;
    }
    // When reading a backup, any text that is not empty is taken; whether it opens the archive is
    // not tested here.
    if (m_purpose == 用途::新备份) {
        if (评估口令(first) == 口令强度::太短) {
            m_提示标签->setText(u"口令太短：至少%1个字符。"_s.arg(口令最短长度));
            return;
        }
        if (m_口令框2->text() != first) {
            m_提示标签->setText(u"两次输入的口令不一样，请重新输入。"_s);
            // Only the repeat is cleared, so the first entry stays and can be confirmed again.
            m_口令框2->clear();
            m_口令框2->setFocus();
            return;
        }
    }
    m_口令 = 口令::从文字(first);
    accept();
}

void 口令窗口::done(int result)
{
    // What was typed leaves the controls with the window.
    m_口令框1->clear();
    // The second box exists only for a new backup.
    if (m_口令框2)
        m_口令框2->clear();
    QDialog::done(result);
}

} // namespace platform
