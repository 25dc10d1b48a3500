#pragma once

#include "maintenance/backup_window_opener.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/merge_window_opener.h"
#include "maintenance/restore_window_opener.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/folder_snapshot.h"
#include "support/gui/shell_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testing_support {

// A logged-in main window whose 工具 menu opens the real backup, restore and
// merge windows.
class MaintenanceShell : public ShellFixture
{
public:
    MaintenanceShell()
        : ShellFixture({}, [](app::WindowOpeners &openers) {
              openers.数据备份窗口 = &maintenance::打开数据备份窗口;
              openers.数据恢复窗口 = &maintenance::打开数据恢复窗口;
              openers.数据合并窗口 = &maintenance::打开数据合并窗口;
          })
    {
    }

    session::Session &session() { return *context; }
    QString dataFile(const QString &name) const { return store::dataFile(root(), name); }
    QString 提示3() const { return window->findChild<QLabel *>(QStringLiteral("提示3"))->text(); }

    // Chooses the 工具 menu item and runs the steps in the modal window it
    // opens, as a clerk would; a window still open afterwards is left with its
    // 返回 button. True when the window opened and the steps ran.
    [[nodiscard]] bool inWindow(const QString &item, const std::function<void(QDialog &)> &steps)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            steps(*dialog);
            ran = true;
            if (dialog->isVisible())
                QTest::mouseClick(button(*dialog, QStringLiteral("返回(&N)")), Qt::LeftButton);
        });
        return choose(menuItem(item)) && ran;
    }

    static QPushButton *button(QDialog &dialog, const QString &caption)
    {
        for (QPushButton *candidate : dialog.findChildren<QPushButton *>())
            if (candidate->text() == caption)
                return candidate;
        return nullptr;
    }

    // Types the archive path into the window's path box and presses its go button.
    static void run(QDialog &dialog, const QString &archive, const QString &goCaption)
    {
        auto *path = dialog.findChild<QLineEdit *>();
        path->setFocus();
        path->clear();
        QTest::keyClicks(path, archive);
        QTest::mouseClick(button(dialog, goCaption), Qt::LeftButton);
    }

    static int progress(QDialog &dialog) { return dialog.findChild<QProgressBar *>()->value(); }

    int count(const QString &alias)
    {
        auto &engine = context->engine;
        const QString current = engine.currentAlias();
        const int result = engine.select(alias) ? engine.recordCount() : -1;
        engine.select(current);
        return result;
    }
};

// Another workstation's data folder, packed: its register holds the
// demonstration record and `extra` more, its template, settings and users
// differ from a fresh start.
inline bool packOtherInstallation(const QString &folder, int extra, const QString &archive)
{
    store::passwords::useFastCostForTests();
    store::RecordEngine engine;
    if (!store::openDataFiles(engine, folder, QDate(2022, 2, 2), QStringLiteral("other")).ok)
        return false;
    bool ok = engine.select(QStringLiteral("sj"));
    for (int i = 0; i < extra; ++i)
        ok = ok && engine.add({QStringLiteral("外%1").arg(i), QStringLiteral("别处%1").arg(i)});
    ok = ok && engine.select(QStringLiteral("mr")) &&
         engine.write(QVariantMap{{QStringLiteral("省"), QStringLiteral("别省")}});
    ok = ok && engine.select(QStringLiteral("id")) &&
         engine.write(QVariantMap{{QStringLiteral("标题"), QStringLiteral("别处的报表")}});
    ok = ok && engine.select(QStringLiteral("yh")) &&
         engine.add(
             {QStringLiteral("外来"), QStringLiteral("x"), QString(), QStringLiteral("x"), QStringLiteral("普通用户")});
    engine.closeAll();
    return ok && maintenance::数据打包(store::dataDir(folder), archive).isEmpty();
}

} // namespace testing_support
