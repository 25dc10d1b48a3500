#include "export/export_opener.h"
#include "session/aliases.h"
#include "store/data_files.h"
#include "store/schema.h"
#include "support/core/csv_reader.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::choose;
using testing_support::onlyBox;
using testing_support::readCsv;
using testing_support::ShellFixture;

namespace {

// A logged-in main window whose 文件 > 导出… writes for real, over a register
// of the sample record and two more: 二号 and 三号.
class ExportShell : public ShellFixture
{
public:
    ExportShell() : ShellFixture({}, [](app::WindowOpeners &openers) { openers.导出记录 = &exporting::导出记录; })
    {
        if (!ok())
            return;
        store::RecordHandle sj = context->engine.file(session::别名::sj);
        for (const QString &name : {u"二号"_s, u"三号"_s}) {
            QVariantList values = store::schema::示范记录(fake.clock.now().date());
            values[1] = name;
            m_added = sj.add(values) && m_added;
        }
        sj.first();
        logIn(u"王丽"_s, u"管理员"_s);
    }

    [[nodiscard]] bool ready() const { return ok() && m_added; }

    // The register's second record alone in view, as a query for it leaves it.
    [[nodiscard]] bool showQueryFor二号()
    {
        const QString path = store::dataFile(root(), u"cx.kx"_s);
        if (!context->engine.file(session::别名::sj).copyMatching(path, u"新生儿姓名"_s, [](const QVariant &name) {
                return name.toString() == u"二号"_s;
            }))
            return false;
        if (!context->engine.open(path))
            return false;
        context->登记.进入查询(session::别名::cx, u"新生儿姓名等于二号"_s);
        return context->登记.记录数() == 1;
    }

    QString outFile(const QString &name) const { return QDir(root()).filePath(name); }

    // The names (second column) of the records the file holds, or a note why it does not read.
    QStringList namesIn(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {u"(no file)"_s};
        const std::optional<QList<QStringList>> rows = readCsv(file.readAll());
        if (!rows || rows->isEmpty() || rows->front().value(1) != u"新生儿姓名"_s)
            return {u"(not the export's CSV)"_s};
        QStringList names;
        for (qsizetype i = 1; i < rows->size(); ++i)
            names << rows->at(i).value(1);
        return names;
    }

    QAction *导出() const { return menuItem(u"菜单导出"_s); }

private:
    bool m_added = true;
};

} // namespace

class TestExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void exportsTheRecordsInView_data();
    void exportsTheRecordsInView();
    void cancelledDialogWritesNothing();
    void failureTellsFileAndReason();
    void onInEveryEditModeForEveryUser_data();
    void onInEveryEditModeForEveryUser();
};

void TestExportCommand::exportsTheRecordsInView_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("chosen"); // what the clerk types in the dialog
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("register") << false << u"全部.csv"_s << u"全部.csv"_s << u"导出全部记录"_s
                              << QStringList{u"示范一"_s, u"二号"_s, u"三号"_s};
    QTest::newRow("query result") << true << u"查询.csv"_s << u"查询.csv"_s << u"导出查询结果（新生儿姓名等于二号）"_s
                                  << QStringList{u"二号"_s};
    QTest::newRow("name without suffix") << true << u"查询"_s << u"查询.csv"_s
                                         << u"导出查询结果（新生儿姓名等于二号）"_s << QStringList{u"二号"_s};
}

void TestExportCommand::exportsTheRecordsInView()
{
    QFETCH(bool, query);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    ExportShell f;
    QVERIFY(f.ready());
    if (query)
        QVERIFY(f.showQueryFor二号());
    f.fake.messages.clear();

    f.fake.files.nextFileName(f.outFile(chosen));
    QVERIFY(choose(f.导出()));
    QCOMPARE(f.fake.files.kinds, QStringList{u"save"_s});
    QCOMPARE(f.fake.files.captions, QStringList{caption});
    QCOMPARE(f.fake.files.filters, QStringList{u"CSV文件 (*.csv)"_s});
    QCOMPARE(QFileInfo(f.fake.files.directories.value(0)).fileName(), u"出生医学证明登记-2026-12-13.csv"_s);
    const QString path = f.outFile(written);
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"已导出%1条记录到“%2”。"_s.arg(names.size()).arg(QDir::toNativeSeparators(path)), u"导出完成"_s,
                     Icon::Information));
    QCOMPARE(f.namesIn(path), names);
    // What is in view stays in view.
    QCOMPARE(f.context->登记.查询模式(), query);
}

void TestExportCommand::cancelledDialogWritesNothing()
{
    ExportShell f;
    QVERIFY(f.ready());
    f.fake.messages.clear();
    const QStringList before = QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(choose(f.导出())); // the fake dialog answers nothing: cancelled
    QCOMPARE(f.fake.files.kinds, QStringList{u"save"_s});
    QCOMPARE(f.fake.messages.shown().size(), 0);
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestExportCommand::failureTellsFileAndReason()
{
    ExportShell f;
    QVERIFY(f.ready());
    f.fake.messages.clear();
    const QString path = f.outFile(u"没有的文件夹/出生.csv"_s);
    f.fake.files.nextFileName(path);
    QVERIFY(choose(f.导出()));
    const QList<testing_support::Box> boxes = f.fake.messages.boxes();
    QCOMPARE(boxes.size(), 1);
    const QString start = u"无法导出到“%1”："_s.arg(QDir::toNativeSeparators(path));
    QVERIFY2(boxes.front().text.startsWith(start) && boxes.front().text.size() > start.size(),
             qPrintable(boxes.front().text));
    QCOMPARE(boxes.front().title, u"错误"_s);
    QVERIFY(boxes.front().icon == Icon::Error);
    QVERIFY(!QFileInfo::exists(path));
}

// It writes nothing to the register, so nothing the clerk is doing stops it;
// with the recording opener, only whether it runs is seen.
void TestExportCommand::onInEveryEditModeForEveryUser_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode"); // the menu item chosen first
    QTest::newRow("browsing") << u"管理员"_s << QString();
    QTest::newRow("adding") << u"管理员"_s << u"菜单添加"_s;
    QTest::newRow("modifying") << u"管理员"_s << u"菜单修改"_s;
    QTest::newRow("ordinary user") << u"普通用户"_s << QString();
}

void TestExportCommand::onInEveryEditModeForEveryUser()
{
    QFETCH(QString, type);
    QFETCH(QString, mode);
    ShellFixture f;
    QVERIFY(f.loggedIn(u"张三"_s, type));
    const QString before = testing_support::编辑状态(*f.context);
    if (!mode.isEmpty())
        QVERIFY(choose(f.menuItem(mode)));
    const QString during = testing_support::编辑状态(*f.context);
    QVERIFY(choose(f.menuItem(u"菜单导出"_s)));
    QCOMPARE(f.opened, QStringList{u"导出记录"_s});
    QCOMPARE(testing_support::编辑状态(*f.context), during);
    QCOMPARE(before, QString());
}

QTEST_MAIN(TestExportCommand)
#include "test_export_command.moc"
