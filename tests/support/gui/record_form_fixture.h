#pragma once

#include "fake_platform.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/data_folder.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace app {
class CommandActions;
class 主窗口;
} // namespace app

namespace session {
class Session;
}

namespace record_form {
class RecordForm;
}

namespace testing_support {

// The real main window over first-run data files in a temporary folder, its
// windows recorded instead of opened. At the end of the test every queued
// answer must have been used.
class RecordFormFixture
{
public:
    // With a server's address: the register, users, template and settings
    // are that server's, as the program keeps them with --server.
    explicit RecordFormFixture(const QString &serverUri = {});
    ~RecordFormFixture();

    bool isReady() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // A successful login: sj current at its first record, shown, listed and counted.
    void login(const QString &user = QStringLiteral("超级用户"), const QString &type = QStringLiteral("管理员"));
    // Where most tests begin: the files (and records added so far) ready, then
    // login(). Use as QVERIFY(f.loggedIn()); false, saying why, when not ready.
    [[nodiscard]] bool loggedIn(const QString &user = QStringLiteral("超级用户"),
                                const QString &type = QStringLiteral("管理员"));
    // Appends a register record: the demonstration record with these fields
    // replaced. Like the first-run record here, it has real identity numbers.
    void addRecord(const QVariantMap &changes);
    // Appends one such record for each newborn's name, in order.
    void addNamed(const QStringList &names);
    // Register values in field order from the demonstration record and changes.
    QVariantList registerValues(const QVariantMap &changes) const;

    // A toolbar command by its caption, as the clerk clicks it; the test fails
    // when the button is disabled or missing.
    void 命令(const QString &caption);
    bool toolbarEnabled(int index) const;

    QLineEdit *edit(const QString &name) const;
    QRadioButton *radio(const QString &name) const;
    QComboBox *combo(const QString &name) const;

    FakePlatform platform;
    QTemporaryDir dir;
    FixtureStore store;
    std::unique_ptr<session::Session> context;
    std::unique_ptr<app::主窗口> window;
    app::CommandActions *actions = nullptr;
    record_form::RecordForm *form = nullptr;
    QStringList opened; // windows the commands asked for
    QString counter;    // last text of the record counter

private:
    QString m_failure;
};

} // namespace testing_support
