#pragma once

#include "fake_platform.h"

#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace app {
struct AppContext;
class CommandActions;
class Commands;
class EditModes;
} // namespace app

namespace record_form {
class RecordForm;
}

namespace testing_support {

// A main window reduced to what the record form needs: first-run data files in
// a temporary folder, the menus and toolbar with their command sets, the form,
// and the commands dispatched as the real window does.
class RecordFormFixture
{
public:
    RecordFormFixture();
    ~RecordFormFixture();

    bool isReady() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // What a successful login does to the form: sj current at its first record,
    // shown, listed and counted.
    void login(const QString &user = QStringLiteral("超级用户"), const QString &type = QStringLiteral("管理员"));
    // Where most tests begin: the files (and records added so far) ready, then
    // login(). Use as QVERIFY(f.loggedIn()); false, saying why, when not ready.
    [[nodiscard]] bool loggedIn(const QString &user = QStringLiteral("超级用户"),
                                const QString &type = QStringLiteral("管理员"));
    // Appends a register record: the demonstration record with these fields replaced.
    void addRecord(const QVariantMap &changes);
    // Appends one such record for each newborn's name, in order.
    void addNamed(const QStringList &names);
    // Register values in field order from the demonstration record and changes.
    QVariantList registerValues(const QVariantMap &changes) const;

    // A toolbar or menu command by its toolbar caption, as the user chooses it.
    void 命令(const QString &caption);
    bool toolbarEnabled(int index) const;

    QLineEdit *edit(const QString &name) const;
    QRadioButton *radio(const QString &name) const;
    QComboBox *combo(const QString &name) const;

    FakePlatform platform;
    QTemporaryDir dir;
    std::unique_ptr<app::AppContext> context;
    QMainWindow window;
    std::unique_ptr<app::CommandActions> actions;
    std::unique_ptr<app::EditModes> modes;
    record_form::RecordForm *form = nullptr;
    std::unique_ptr<app::Commands> commands;
    QString counter; // last text of the record counter

private:
    QString m_failure;
};

} // namespace testing_support
