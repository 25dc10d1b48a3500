/*
 * Edits the settings of the automatic backup: folder, rhythm and number of copies kept. The
 * constructor loads the stored settings into the fields once, adds the explanations that apply and
 * shows how the latest backups went. Nothing is stored until 确定 has checked the fields and
 * 保存自动备份设置 has answered with an empty text; leaving by any other way drops the changes. Paths are
 * shown with the system's separators and kept with forward slashes.
 */
#include "maintenance/auto_backup_window.h"

#include "maintenance/core/auto_backup_setting.h"
#include "maintenance/core/backup_history_text.h"
#include "maintenance/core/register_upkeep.h"
#include "session/session.h"
#include "store/app_settings.h"
#include "store/auto_backup_settings.h"
#include "store/backup_history.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// In the order of the rhythm box's entries.
constexpr store::自动备份节奏 节奏项[] = {store::自动备份节奏::不自动, store::自动备份节奏::每次退出时,
                                          store::自动备份节奏::每天首次登录时};

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default otherwise, and Enter in the folder box would press one
    // of them, such as the one that opens the folder picker.
    b->setAutoDefault(false);
    return b;
}

QLabel *note(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    // The notes can hold a path or an error text, and a label left to guess the format might take
    // angle brackets in them for markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

自动备份设置窗口::自动备份设置窗口(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(u"自动备份设置窗口"_s);
    setWindowTitle(u"自动备份设置"_s);
    setModal(true);
    const store::自动备份设置 settings = 自动备份设置之(session);

    m_文件夹 = new QLineEdit(QDir::toNativeSeparators(settings.文件夹), this);
    m_文件夹->setObjectName(u"文件夹框"_s);
    QPushButton *choose = button(u"选择按钮"_s, u"选择…"_s, this);
    connect(choose, &QPushButton::clicked, this, [this] { 选择文件夹(); });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_文件夹, 1);
    folderRow->addWidget(choose);

    m_节奏 = new QComboBox(this);
    m_节奏->setObjectName(u"节奏框"_s);
    m_节奏->addItems({u"不自动备份"_s, u"每次退出程序时"_s, u"每天第一次登录时"_s});
    // The position in 节奏项 is the index in the box, so 每天首次登录时 selects index 2. A value not found
    // there leaves the first entry, 不自动备份. A new rhythm needs its place in both lists.
    for (int i = 0; i < int(std::size(节奏项)); ++i)
        if (节奏项[i] == settings.节奏)
            m_节奏->setCurrentIndex(i);

    m_保留 = new QSpinBox(this);
    m_保留->setObjectName(u"保留份数框"_s);
    // The range must be set before the value: a spin box forces a value into its current range,
    // which by default ends at 99. A stored number outside the limits is shown as the nearest one
    // allowed.
    m_保留->setRange(store::自动备份设置::最少保留, store::自动备份设置::最多保留);
    m_保留->setValue(settings.保留份数);
    m_保留->setSuffix(u" 份"_s);

    auto *form = new QFormLayout;
    form->addRow(u"备份文件夹："_s, folderRow);
    form->addRow(u"什么时候备份："_s, m_节奏);
    form->addRow(u"保留最近："_s, m_保留);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note(u"加密说明"_s,
                           u"自动备份不加密：口令无法安全地保存在这台电脑上，而自动备份无人输入口令。"
                           u"请把备份文件夹设在只有本科室能拿到的地方；要带出科室的备份请用 工具 → 数据备份 加密。"_s,
                           this));
    layout->addWidget(note(u"轮换说明"_s,
                           u"超过保留份数时删除最旧的自动备份；只删除程序自己起名的“自动备份-日期-时间.cssj”，"
                           u"文件夹中的其它文件不动。"_s,
                           this));
    // This note appears only where the settings are shared between workstations, since the folder
    // must then be reachable from each of them.
    if (登记维护(session).自动备份设置共用())
        layout->addWidget(
            note(u"服务器说明"_s,
                 u"登记册在服务器上：这里的设置保存在服务器上，各工作站共用；每天（或每次退出的那个小时）"
                 u"只由最先登录（或退出）的一台工作站备份。备份文件夹应是各工作站都能访问的同一个位置。"_s,
                 this));
    const store::备份记录 history = store::备份记录::load(session.root);
    layout->addWidget(note(u"最近备份标签"_s, 最近备份文字(history), this));
    if (!history.最近失败.isEmpty())
        layout->addWidget(note(
            u"最近失败标签"_s,
            u"最近一次失败（%1）：%2"_s.arg(history.最近失败时间.toString(u"yyyy-MM-dd HH:mm"_s), history.最近失败),
            this));

    QPushButton *ok = button(u"确定按钮"_s, u"确定(&O)"_s, this);
    QPushButton *cancel = button(u"取消按钮"_s, u"取消(&C)"_s, this);
    connect(ok, &QPushButton::clicked, this, [this] { 确定(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

// An empty answer from the picker leaves the text in the box as it was. A choice only fills the
// box; it is checked in 确定, as a typed path is.
void 自动备份设置窗口::选择文件夹()
{
    const QString folder = m_session.platform.files.folderName(this, u"请选择自动备份存放的文件夹"_s,
                                                               QDir::fromNativeSeparators(m_文件夹->text()));
    if (!folder.isEmpty())
        m_文件夹->setText(QDir::toNativeSeparators(folder));
}

void 自动备份设置窗口::确定()
{
    store::自动备份设置 settings;
    settings.文件夹 = QDir::fromNativeSeparators(m_文件夹->text().trimmed());
    // The index is -1 when nothing is selected; that is read as the first entry, 不自动.
    settings.节奏 = 节奏项[std::max(0, m_节奏->currentIndex())];
    settings.保留份数 = m_保留->value();
    // The folder is checked only when backups are to run, so they can be turned off even if the
    // folder no longer exists.
    if (settings.节奏 != store::自动备份节奏::不自动) {
        if (settings.文件夹.isEmpty()) {
            m_session.platform.messages.tell(this, u"请选择自动备份存放的文件夹！"_s);
            return;
        }
        // This also turns away a path that names a file, not just one that does not exist.
        if (!QFileInfo(settings.文件夹).isDir()) {
            m_session.platform.messages.tell(
                this, u"文件夹“%1”不存在，请选择一个已有的文件夹！"_s.arg(QDir::toNativeSeparators(settings.文件夹)));
            return;
        }
        // A relative path depends on the directory the program was started in, so the full path is
        // what gets stored.
        settings.文件夹 = QFileInfo(settings.文件夹).absoluteFilePath();
    }
    // When saving fails the window stays open with its fields unchanged, and only a successful
    // save reaches accept().
    if (const QString why = 保存自动备份设置(m_session, settings); !why.isEmpty()) {
        m_session.platform.messages.tell(this, why, u"错误"_s, platform::Icon::Error);
        return;
    }
    accept();
}

void 打开自动备份设置窗口(session::Session &session, QWidget *parent)
{
    自动备份设置窗口 window(session, parent);
    window.exec();
}

} // namespace maintenance
