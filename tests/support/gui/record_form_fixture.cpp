/*
 * Runs the main window over a register of its own so that tests can drive the record form.
 * Construction opens the register, corrects the first record, creates the window and starts
 * listening to the record counter. Records can be added before or after login; each starts from
 * the demonstration record, with the caller's fields laid over it. The first failure is kept in
 * m_failure and shown by loggedIn().
 */
#include "record_form_fixture.h"

#include "app/command_actions.h"
#include "app/main_window.h"
#include "audit/core/change_entries.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/core/fixture_serials.h"
#include "support/core/real_identity_numbers.h"
#include "support/gui/data_folder.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing_support {

RecordFormFixture::RecordFormFixture(const QString &serverUri)
{
    store::passwords::useFastCostForTests();
    context = std::make_unique<session::Session>(dir.path(), platform.get(), audit::改动条目());
    m_failure = store.open(*context, serverUri);
    if (m_failure.isEmpty())
        m_failure = giveFirstRecordRealIdentityNumbers(*context);

    window = std::make_unique<app::主窗口>(*context, recordingOpeners(opened));
    // Both pointers lead into window and are invalid once it is reset.
    actions = &window->actions();
    form = &window->form();
    // The form is also the context object, so the connection ends with it. Counter texts sent
    // before this point are not captured.
    QObject::connect(form, &record_form::RecordForm::recordCounterChanged, form,
                     [this](const QString &text) { counter = text; });
}

RecordFormFixture::~RecordFormFixture()
{
    // Destroyed while the session and its files are still open, because the window was built on
    // them.
    window.reset();
    context->engine.closeAll();
    if (!platform.allAnswersUsed())
        QTest::qFail("an answer queued for a box, dialog or font was never asked for", __FILE__, __LINE__);
}

void RecordFormFixture::login(const QString &user, const QString &type)
{
    // The operator is set directly, without a password check, and before the window is told that
    // login succeeded.
    context->当前操作员 = user;
    context->当前操作员类型 = store::操作员类型于(type);
    window->登录成功();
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
    QVariantMap all = realIdentityNumbers();
    // Replaces equal keys, so a test can override even the identity numbers.
    all.insert(changes);
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (all.contains(fields.at(i).name))
            values[i] = all.value(fields.at(i).name);
    }
    return values;
}

void RecordFormFixture::addRecord(const QVariantMap &changes)
{
    if (!isReady())
        return; // keeps the first failure to report
    store::RecordHandle sj = context->engine.file(store::别名::sj);
    const int recordNumber = sj.recordNumber();
    // With two records present the new one is the third and gets 20030916 + 3 = 20030919, unless
    // changes brings its own 出生证编号.
    QVariantMap own{{u"出生证编号"_s, fixtureSerial(sj.recordCount() + 1)}};
    own.insert(changes);
    // Once this fails, later calls return at the top and a later loggedIn() is false.
    if (!sj.add(registerValues(own)))
        m_failure = sj.lastError();
    sj.moveTo(recordNumber);
}

void RecordFormFixture::addNamed(const QStringList &names)
{
    // The count grows with each record added, so every name gets a serial of its own.
    for (const QString &name : names)
        addRecord({{u"新生儿姓名"_s, name}});
}

void RecordFormFixture::命令(const QString &caption)
{
    // The button is found by its object name, the prefix plus the caption, so caption must match
    // that name exactly.
    QAction *entry = window->findChild<QAction *>(u"工具条1_"_s + caption);
    if (!choose(entry))
        QTest::qFail(qPrintable(u"toolbar button %1 cannot be clicked"_s.arg(caption)), __FILE__, __LINE__);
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
