#pragma once

#include "app/command_table.h"
#include "maintenance/backup_window_opener.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/merge_window_opener.h"
#include "maintenance/restore_window_opener.h"
#include "printing/report_preview.h"
#include "query/query_window.h"
#include "query/query_window_opener.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/folder_snapshot.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <utility>

namespace testing_support {

// A logged-in main window whose 工具 menu opens the real backup, restore and
// merge windows, with the real query window and report preview.
class MaintenanceShell : public ShellFixture
{
public:
    explicit MaintenanceShell(const QString &serverUri = {})
        : ShellFixture(
              {},
              [](app::WindowOpeners &openers) {
                  openers.数据备份窗口 = &maintenance::打开数据备份窗口;
                  openers.数据恢复窗口 = &maintenance::打开数据恢复窗口;
                  openers.数据合并窗口 = &maintenance::打开数据合并窗口;
                  // A query's result can be in view when maintenance starts, and
                  // the report shows what is in view afterwards.
                  openers.查询窗口 = &query::打开查询窗口;
                  openers.报表打印预览 = &printing::报表打印预览;
              },
              serverUri)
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

    // Records in that open file; -1 when it is not open.
    int count(const QString &alias) const
    {
        const store::ConstRecordHandle file = std::as_const(context->engine).file(alias);
        return file.isOpen() ? file.recordCount() : -1;
    }

    // Appends one register record for each child's name, numbered 号1, 号2, …
    bool addChildren(const QStringList &names)
    {
        store::RecordHandle sj = context->engine.file(QStringLiteral("sj"));
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!sj.add({QStringLiteral("号%1").arg(i + 1), names.at(i)}))
                return false;
        return true;
    }

    // ---- what the clerk sees of the records in view
    QString operatorPanel() const { return window->状态面板(1)->text(); }
    QString shownText(const QString &box) const { return window->form().view().edit(box)->text(); }

    // 查询 from the toolbar: the child's name typed as the only condition and
    // 查询 pressed, as a clerk does. True when a result came into view.
    [[nodiscard]] bool queryChildName(const QString &name)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<query::QueryWindow *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ran = true;
            dialog->查询1->setFocus();
            // An input method commits Chinese as text without a key of its own.
            for (QChar c : name) {
                QTest::sendKeyEvent(QTest::Press, dialog->查询1, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, dialog->查询1, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QTest::mouseClick(dialog->按钮8, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        return choose(toolbar(int(app::工具条序号::查询))) && ran && context->登记.查询模式();
    }

    // 报表打印预览 from the toolbar, exported from the preview as a PDF file:
    // the text of its first page as pdftotext reads it (CJK radicals folded to
    // their characters). Empty when the preview never opened.
    QString reportFirstPage()
    {
        const QString pdf = root() + QStringLiteral("/report-%1.pdf").arg(++m_reports);
        fake.files.nextFileName(pdf);
        bool exported = false;
        // The busy window comes first: wait for the preview itself.
        auto *poll = new QTimer;
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &exported] {
            auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!preview || preview->objectName() != QStringLiteral("打印预览窗口"))
                return;
            poll->stop();
            poll->deleteLater();
            auto *toolbar = preview->findChild<QToolBar *>(QStringLiteral("预览工具条"));
            QTest::mouseClick(toolbar->widgetForAction(preview->findChild<QAction *>(QStringLiteral("导出PDF"))),
                              Qt::LeftButton);
            exported = true;
            QTest::mouseClick(toolbar->widgetForAction(preview->findChild<QAction *>(QStringLiteral("关闭"))),
                              Qt::LeftButton);
        });
        poll->start();
        if (!choose(toolbar(int(app::工具条序号::报表打印预览))) || !exported) {
            delete poll;
            return {};
        }
        QProcess process;
        process.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!process.waitForFinished(30'000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

private:
    int m_reports = 0;
};

// After backup, restore or merge started while a query's result was in view:
// the whole register of `count` records is in view, in the form, the status
// bar and the label above the list, and the next report lists it all.
inline void verifyRegisterInView(MaintenanceShell &f, int count)
{
    const session::Register &登记 = f.session().登记;
    QVERIFY(!登记.查询模式());
    QCOMPARE(登记.显示文件别名(), QStringLiteral("sj"));
    QCOMPARE(登记.记录范围(), QStringLiteral("全部记录"));
    QCOMPARE(登记.记录数(), count);
    QCOMPARE(f.operatorPanel(), QStringLiteral(" 操作员：管理员"));
    QCOMPARE(f.提示3(), QStringLiteral("共有%1条记录！").arg(count));
    QCOMPARE(f.window->状态面板(0)->text(), QStringLiteral(" 记录数：%1/%2").arg(登记.记录号()).arg(count));
    const QString shownNumber =
        f.session().engine.file(QStringLiteral("sj")).readAt(登记.记录号(), QStringLiteral("出生证编号")).toString();
    QCOMPARE(f.shownText(QStringLiteral("出生证编号")), shownNumber);
    QCOMPARE(f.window->form().view().超级列表框1->model()->rowCount(), count);

    const QString report = f.reportFirstPage();
    QVERIFY2(report.contains(QStringLiteral("共:%1人").arg(count)), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("全部记录")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("等于")), qPrintable(report)); // no query's condition
}

// Another workstation's data folder, packed: its register holds its
// demonstration record (with a 备注 of its own) and `extra` more, its template, settings and users
// differ from a fresh start.
inline bool packOtherInstallation(const QString &folder, int extra, const QString &archive)
{
    store::passwords::useFastCostForTests();
    store::RecordEngine engine;
    if (!store::openDataFiles(engine, folder, QDate(2022, 2, 2), QStringLiteral("other")).ok)
        return false;
    store::RecordHandle sj = engine.file(QStringLiteral("sj"));
    // Its own demonstration record, not the one of the register merged into.
    bool ok = sj.write(QVariantMap{{QStringLiteral("备注"), QStringLiteral("别处的示范记录")}});
    for (int i = 0; i < extra; ++i)
        ok = ok && sj.add({QStringLiteral("外%1").arg(i), QStringLiteral("别处%1").arg(i)});
    ok = ok && engine.file(QStringLiteral("mr")).write(QVariantMap{{QStringLiteral("省"), QStringLiteral("别省")}});
    ok = ok &&
         engine.file(QStringLiteral("id")).write(QVariantMap{{QStringLiteral("标题"), QStringLiteral("别处的报表")}});
    ok = ok && engine.file(QStringLiteral("yh"))
                   .add({QStringLiteral("外来"), QStringLiteral("x"), QString(), QStringLiteral("x"),
                         QStringLiteral("普通用户")});
    engine.closeAll();
    return ok && maintenance::数据打包(store::dataDir(folder), archive).isEmpty();
}

} // namespace testing_support
