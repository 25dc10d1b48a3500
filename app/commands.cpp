#include "app/commands.h"

#include "app/about_window.h"
#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "session/session.h"

#include <QAction>
#include <QHash>
#include <QToolBar>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace app {

Commands::Commands(session::Session &session, CommandActions &actions, record_form::RecordForm &form,
                   WindowOpeners openers, QWidget *window)
    : m_session(session), m_actions(actions), m_form(form), m_openers(std::move(openers)), m_window(window)
{
    QObject::connect(m_actions.toolbar(), &QToolBar::actionTriggered, m_actions.toolbar(), [this](QAction *entry) {
        const int index = m_actions.toolbarIndexOf(entry);
        if (index >= 0)
            工具条点击(index);
    });
    connectMenu();
}

void Commands::connectMenu()
{
    auto on = [this](QAction *item, std::function<void()> run) {
        QObject::connect(item, &QAction::triggered, m_window, [run = std::move(run)] { run(); });
    };
    on(m_actions.item(菜单项::添加), [this] { 添加(); });
    on(m_actions.item(菜单项::修改), [this] { 修改(); });
    on(m_actions.item(菜单项::保存), [this] { 保存(); });
    on(m_actions.item(菜单项::撤消), [this] { 撤消(); });
    on(m_actions.item(菜单项::删除), [this] { 删除(); });
    on(m_actions.item(菜单项::退出), [this] { 退出(); });
    on(m_actions.item(菜单项::用户设置), [this] { open(m_openers.用户设置窗口); });
    on(m_actions.item(菜单项::参数设置), [this] { open(m_openers.默认模板窗口); });
    on(m_actions.item(菜单项::定位设置), [this] { open(m_openers.打印定位窗口); });
    on(m_actions.item(菜单项::数据备份), [this] { open(m_openers.数据备份窗口); });
    on(m_actions.item(菜单项::数据恢复), [this] { open(m_openers.数据恢复窗口); });
    on(m_actions.item(菜单项::数据合并), [this] { open(m_openers.数据合并窗口); });
    on(m_actions.item(菜单项::报表参数设置), [this] { open(m_openers.报表设置窗口); });
    on(m_actions.item(菜单项::去主页), [this] { 去主页(); });
    on(m_actions.item(菜单项::提建议), [this] { 提建议(); });
    on(m_actions.item(菜单项::关于), [this] { 关于(); });
}

void Commands::工具条点击(int index)
{
    if (QAction *entry = m_actions.toolbarEntry(index); entry && !entry->isSeparator())
        执行(entry->text());
}

void Commands::执行(const QString &toolbarCaption)
{
    static const QHash<QString, void (Commands::*)()> simple{
        {u"添加"_s, &Commands::添加}, {u"修改"_s, &Commands::修改}, {u"保存"_s, &Commands::保存},
        {u"还原"_s, &Commands::撤消}, {u"删除"_s, &Commands::删除}, {u"退出"_s, &Commands::退出},
    };
    if (auto it = simple.constFind(toolbarCaption); it != simple.constEnd()) {
        (this->*it.value())();
        return;
    }
    static const QHash<QString, void (record_form::RecordForm::*)()> navigation{
        {u"首记录"_s, &record_form::RecordForm::首记录},
        {u"上一记录"_s, &record_form::RecordForm::上一记录},
        {u"下一记录"_s, &record_form::RecordForm::下一记录},
        {u"尾记录"_s, &record_form::RecordForm::尾记录},
    };
    if (auto it = navigation.constFind(toolbarCaption); it != navigation.constEnd()) {
        (m_form.*it.value())();
        return;
    }
    static const QHash<QString, WindowOpeners::Opener WindowOpeners::*> windows{
        {u"查询"_s, &WindowOpeners::查询窗口},
        {u"打印"_s, &WindowOpeners::打印当前证明},
        {u"报表打印预览"_s, &WindowOpeners::报表打印预览},
        {u"参数设置"_s, &WindowOpeners::默认模板窗口},
        {u"报表设置"_s, &WindowOpeners::报表设置窗口},
        {u"用户设置"_s, &WindowOpeners::用户设置窗口},
    };
    if (auto it = windows.constFind(toolbarCaption); it != windows.constEnd())
        open(m_openers.*it.value());
}

void Commands::添加()
{
    m_form.开始新增();
}

void Commands::修改()
{
    m_session.editModes.进入修改();
}

void Commands::保存()
{
    if (m_session.editModes.正在新增()) {
        m_form.保存新增();
    } else if (m_session.editModes.正在修改()) {
        m_form.保存修改();
        m_session.editModes.启用工具条修改();
    }
}

void Commands::撤消()
{
    m_form.撤消编辑();
}

void Commands::删除()
{
    m_form.删除当前记录();
}

bool Commands::确认退出()
{
    m_form.确认保存修改();
    return m_session.platform.messages.askYesNo(m_window, u"真的要退出吗？"_s, u"询问"_s);
}

void Commands::退出()
{
    if (确认退出() && m_endProgram)
        m_endProgram();
}

void Commands::去主页()
{
    m_session.platform.urls.open(QUrl(m_session.settings.homePage));
}

void Commands::提建议()
{
    m_session.platform.urls.open(QUrl(m_session.settings.suggestionMail));
}

void Commands::关于()
{
    关于窗口 window(m_session.platform.urls, m_window);
    window.exec();
}

void Commands::open(const WindowOpeners::Opener &opener)
{
    if (opener)
        opener(m_session, m_window);
}

} // namespace app
