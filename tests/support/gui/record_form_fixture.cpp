#include "record_form_fixture.h"

#include "app/app_context.h"
#include "app/command_actions.h"
#include "app/commands.h"
#include "app/edit_modes.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/gui/data_folder.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace testing_support {

RecordFormFixture::RecordFormFixture()
{
    store::passwords::useFastCostForTests();
    context = std::make_unique<app::AppContext>(dir.path(), platform.get());
    m_failure = openDataFolder(*context);

    actions = std::make_unique<app::CommandActions>(&window);
    // As the main window starts: 保存 and 撤消 off (the toolbar's own come off by definition).
    actions->菜单保存->setEnabled(false);
    actions->菜单撤消->setEnabled(false);
    modes = std::make_unique<app::EditModes>(*context, *actions);
    form = new record_form::RecordForm(*context, *modes, &window);
    window.setCentralWidget(form);
    QObject::connect(form, &record_form::RecordForm::recordCounterChanged, form,
                     [this](const QString &text) { counter = text; });
    commands = std::make_unique<app::Commands>(*context, *actions, *modes, *form, app::WindowOpeners{}, &window);
    window.resize(696, 550);
    window.show();
}

RecordFormFixture::~RecordFormFixture()
{
    commands.reset();
    delete form;
}

void RecordFormFixture::login(const QString &user, const QString &type)
{
    context->当前操作员 = user;
    context->当前操作员类型 = type;
    context->engine.select(u"sj"_s);
    context->engine.first();
    form->显示当前记录();
    form->刷新记录列表();
    form->更新记录计数();
    form->更新记录总数提示();
}

bool RecordFormFixture::loggedIn(const QString &user, const QString &type)
{
    if (!isReady()) {
        qWarning("%s", qPrintable(m_failure));
        return false;
    }
    login(user, type);
    return true;
}

QVariantList RecordFormFixture::registerValues(const QVariantMap &changes) const
{
    QVariantList values = store::schema::示范记录(platform.clock.now().date());
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (changes.contains(fields.at(i).name))
            values[i] = changes.value(fields.at(i).name);
    }
    return values;
}

void RecordFormFixture::addRecord(const QVariantMap &changes)
{
    if (!isReady())
        return; // keeps the first failure to report
    const QString previous = context->engine.currentAlias();
    context->engine.select(u"sj"_s);
    const int recordNumber = context->engine.recordNumber();
    if (!context->engine.add(registerValues(changes)))
        m_failure = context->engine.lastError();
    context->engine.moveTo(recordNumber);
    context->engine.select(previous);
}

void RecordFormFixture::addNamed(const QStringList &names)
{
    for (const QString &name : names)
        addRecord({{u"新生儿姓名"_s, name}});
}

void RecordFormFixture::命令(const QString &caption)
{
    commands->执行(caption);
}

bool RecordFormFixture::toolbarEnabled(int index) const
{
    return actions->toolbarEntry(index)->isEnabled();
}

QLineEdit *RecordFormFixture::edit(const QString &name) const
{
    return form->view().edit(name);
}

QRadioButton *RecordFormFixture::radio(const QString &name) const
{
    return form->view().radio(name);
}

QComboBox *RecordFormFixture::combo(const QString &name) const
{
    return form->view().combo(name);
}

} // namespace testing_support
