/*
 * Builds the main window on a session with a fake platform, so that a print test can trigger real
 * actions and inspect what was asked and printed. The constructor stores the printer choice, opens
 * the register, corrects its first record and only then creates the window. A failure on the way
 * is kept until loggedIn() reports it, so a test calls that first. The other helpers change
 * records through the session's engine or fetch actions and edits from the window.
 */
#include "certificate_print_fixture.h"

#include "app/command_actions.h"
#include "app/main_window.h"
#include "audit/core/change_entries.h"
#include "printing/core/certificate_printer_setting.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/core/fixture_serials.h"
#include "support/core/real_identity_numbers.h"
#include "support/gui/data_folder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace testing_support {

CertificatePrintFixture::CertificatePrintFixture(const QString &serverUri)
{
    store::passwords::useFastCostForTests();
    // The workstation's form printer, chosen once before: 打印 goes straight to its question.
    printing::存证明打印机(dir.path(), RecordingPrinter::formA4());
    session = std::make_unique<session::Session>(dir.path(), platform.get(), audit::改动条目());
    m_failure = store.open(*session, serverUri);
    // Skipped when opening failed, so that the first error is the one reported.
    if (m_failure.isEmpty())
        m_failure = giveFirstRecordRealIdentityNumbers(*session);
    window = std::make_unique<app::主窗口>(*session);
}

CertificatePrintFixture::~CertificatePrintFixture()
{
    // The window works on the session, so it goes before the engine closes its files.
    window.reset();
    session->engine.closeAll();
    // A destructor cannot return a result; qFail marks the running test as failed instead.
    if (!platform.allAnswersUsed())
        QTest::qFail("an answer queued for a box, dialog or font was never asked for", __FILE__, __LINE__);
}

bool CertificatePrintFixture::loggedIn()
{
    if (!m_failure.isEmpty()) {
        qWarning("%s", qPrintable(m_failure));
        return false;
    }
    session->当前操作员 = u"超级用户"_s;
    session->当前操作员类型 = store::操作员类型::管理员;
    window->登录成功();
    return true;
}

bool CertificatePrintFixture::addRecord(const QVariantMap &changes)
{
    store::RecordHandle sj = session->engine.file(store::别名::sj);
    QVariantMap all = realIdentityNumbers();
    all.insert(u"出生证编号"_s, fixtureSerial(sj.recordCount() + 1));
    // Inserting a map replaces equal keys, so the caller's values win over the identity numbers
    // and the serial. Beside the first-run record alone, the serial would be 20030916 + 2 =
    // 20030918.
    all.insert(changes);
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    // Values line up with the fields by index; a name in changes that matches no field is silently
    // ignored.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (all.contains(fields.at(i).name))
            values[i] = all.value(fields.at(i).name);
    const int recordNumber = sj.recordNumber();
    const bool added = sj.add(values);
    sj.moveTo(recordNumber);
    return added;
}

bool CertificatePrintFixture::setSettings(const QVariantMap &values)
{
    store::RecordHandle settings = session->engine.file(store::别名::id);
    settings.first();
    return settings.write(values);
}

QVariant CertificatePrintFixture::setting(const QString &field)
{
    store::RecordHandle settings = session->engine.file(store::别名::id);
    settings.first();
    return settings.read(field);
}

QAction *CertificatePrintFixture::打印() const
{
    return window->actions().toolbarEntry(app::工具条序号::打印);
}

testing_support::Box CertificatePrintFixture::打印询问(const QString &name, bool landscape)
{
    // Both arguments are filled in by one arg() call, so a %1 inside name would stay as it is.
    return {u"将用打印机“证卡打印机”的A4纸（%1）打印%2的出生医学证明。\n现在打印吗？"_s.arg(
                landscape ? u"横向"_s : u"纵向"_s, name),
            u"询问！"_s, platform::Icon::Question};
}

QAction *CertificatePrintFixture::打印机设置() const
{
    return window->actions().item(app::命令号::打印机设置);
}

QAction *CertificatePrintFixture::定位设置() const
{
    return window->actions().item(app::命令号::定位设置);
}

QLineEdit *CertificatePrintFixture::edit(const QString &name) const
{
    return window->form().view().edit(name);
}

} // namespace testing_support
