/*
 * Runs 文件 > 导出… from the main window and checks the dialog it offers, the message it shows and the
 * file it leaves. ExportShell does real exports over three records; the tests queue a file name on
 * the fake dialog, choose the menu item and read the result back with namesIn. CSV is read
 * directly and XLSX through a Python reader, so the XLSX contents are skipped where that reader is
 * absent. The last test uses the plain ShellFixture, whose opener just records the call.
 */
#include "core/export_read_back.h"
#include "export/export_opener.h"
#include "store/aliases.h"
#include "store/data_files.h"
#include "store/schema.h"
#include "support/core/csv_reader.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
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
        // m_added is still true on this return, so ready() has to ask ok() as well.
        if (!ok())
            return;
        store::RecordHandle sj = context->engine.file(store::别名::sj);
        for (const QString &name : {u"二号"_s, u"三号"_s}) {
            QVariantList values = store::schema::示范记录();
            // Position 1 holds the child's name, the same column that namesIn reads back from the
            // exported file.
            values[1] = name;
            // add() comes first in the condition so that the second record is tried even if the
            // first failed; a single failure keeps m_added false.
            m_added = sj.add(values) && m_added;
        }
        // Puts the register back on the sample record before the login.
        sj.first();
        logIn(u"王丽"_s, u"管理员"_s);
    }

    [[nodiscard]] bool ready() const { return ok() && m_added; }

    // The register's second record alone in view, as a query for it leaves it.
    [[nodiscard]] bool showQueryFor二号()
    {
        // The order matters: the matching records are copied to cx.kx, that file is opened, and
        // then the register switches its view to it by alias. Any failure returns false, as does a
        // view that does not hold exactly one record.
        const QString path = store::dataFile(root(), u"cx.kx"_s);
        if (!context->engine.file(store::别名::sj).copyMatching(path, u"新生儿姓名"_s, [](const QVariant &name) {
                return name.toString() == u"二号"_s;
            }))
            return false;
        if (!context->engine.open(path))
            return false;
        context->登记.进入查询(store::别名::cx, u"新生儿姓名等于二号"_s);
        return context->登记.记录数() == 1;
    }

    QString outFile(const QString &name) const { return QDir(root()).filePath(name); }

    // The names (second column) of the records the file holds, or a note why it does not read.
    QStringList namesIn(const QString &path) const
    {
        // The comparison is case-sensitive, so a name such as 查询.CSV goes on to the CSV reader
        // below.
        if (path.endsWith(u".xlsx"_s))
            return namesInXlsx(path);
        QFile file(path);
        // Problems come back as a note in the list, so the caller's comparison fails with the
        // reason printed beside the expected names.
        if (!file.open(QIODevice::ReadOnly))
            return {u"(no file)"_s};
        const std::optional<QList<QStringList>> rows = readCsv(file.readAll());
        // value(1) gives an empty string for a row that is too short, so a malformed heading ends
        // in the note and not in an out-of-range access.
        if (!rows || rows->isEmpty() || rows->front().value(1) != u"新生儿姓名"_s)
            return {u"(not the export's CSV)"_s};
        QStringList names;
        // Starts at 1 to pass over the heading row.
        for (qsizetype i = 1; i < rows->size(); ++i)
            names << rows->at(i).value(1);
        return names;
    }

    // The same, read by openpyxl, with the sheet's name and the file's title last.
    QStringList namesInXlsx(const QString &path) const
    {
        const QString python = testing_support::pythonWithOpenpyxl();
        if (python.isEmpty())
            return {u"(no reader)"_s};
        QString error;
        // The reader takes a list of paths and its answer is keyed by path, hence the lookup with
        // the same string below.
        const auto read = testing_support::readBack(python, {path}, &error);
        if (!read)
            return {error};
        const QJsonObject xlsx = read->value(path).toObject();
        const QJsonArray rows = xlsx.value(u"rows"_s).toArray();
        if (rows.isEmpty() || rows.at(0).toArray().at(1).toString() != u"新生儿姓名"_s)
            return {u"(not the export's XLSX)"_s};
        QStringList names;
        for (qsizetype i = 1; i < rows.size(); ++i)
            names << rows.at(i).toArray().at(1).toString();
        // These two extra entries follow the names. For the query on 二号 the list is 二号, 查询结果 and
        // the title, three entries for one record.
        return names << xlsx.value(u"sheets"_s).toArray().at(0).toString() << xlsx.value(u"title"_s).toString();
    }

    QAction *导出() const { return menuItem(u"菜单导出"_s); }

private:
    // Starts true because the constructor combines the result of add() into it for both records.
    bool m_added = true;
};

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which Qt Test
// then runs once for each row with a new fixture.
class TestExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void exportsTheRecordsInView_data();
    void exportsTheRecordsInView();
    void cancelledDialogWritesNothing();
    void failureTellsFileAndReason();
    void cancelLeavesTheOldFile_data();
    void cancelLeavesTheOldFile();
    void onInEveryEditModeForEveryUser_data();
    void onInEveryEditModeForEveryUser();
};

void TestExportCommand::exportsTheRecordsInView_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("chosen"); // what the clerk types in the dialog
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names"); // for XLSX also the sheet's name and the file's title

    const QStringList all{u"示范一"_s, u"二号"_s, u"三号"_s};
    const QString 全部 = u"导出全部记录"_s;
    const QString 查询 = u"导出查询结果（新生儿姓名等于二号）"_s;
    QTest::newRow("register, XLSX") << false << u"全部.xlsx"_s << u"全部.xlsx"_s << 全部
                                    << all + QStringList{u"全部记录"_s, u"出生医学证明登记（全部记录）"_s};
    QTest::newRow("query result, XLSX") << true << u"查询.xlsx"_s << u"查询.xlsx"_s << 查询
                                        << QStringList{u"二号"_s, u"查询结果"_s,
                                                       u"出生医学证明登记（查询结果：新生儿姓名等于二号）"_s};
    QTest::newRow("register, CSV") << false << u"全部.csv"_s << u"全部.csv"_s << 全部 << all;
    // The upper-case suffix must be recognised as CSV and kept in the file's name as typed.
    QTest::newRow("query result, CSV") << true << u"查询.CSV"_s << u"查询.CSV"_s << 查询 << QStringList{u"二号"_s};
    // A name without a suffix gets .xlsx added, so chosen and written differ in this row.
    QTest::newRow("name without suffix: XLSX")
        << true << u"查询"_s << u"查询.xlsx"_s << 查询
        << QStringList{u"二号"_s, u"查询结果"_s, u"出生医学证明登记（查询结果：新生儿姓名等于二号）"_s};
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
    // Drops messages left from the setup, so the comparison with onlyBox sees the export's box
    // alone.
    f.fake.messages.clear();

    f.fake.files.nextFileName(f.outFile(chosen));
    QVERIFY(choose(f.导出()));
    QCOMPARE(f.fake.files.kinds, QStringList{u"save"_s});
    QCOMPARE(f.fake.files.captions, QStringList{caption});
    QCOMPARE(f.fake.files.filters, QStringList{u"XLSX文件 (*.xlsx);;CSV文件 (*.csv)"_s});
    // The suggested name is the same for the register and for a query result, and it ends in .xlsx
    // even in the CSV rows. The expected date is fixed, so it depends on the day the application
    // is given.
    QCOMPARE(QFileInfo(f.fake.files.directories.value(0)).fileName(), u"出生医学证明登记-2026-12-13.xlsx"_s);
    const QString path = f.outFile(written);
    // The XLSX lists carry the sheet's name and the title as well: five entries for the whole
    // register mean three records. CSV lists hold names alone.
    const qsizetype records = written.endsWith(u".xlsx"_s) ? names.size() - 2 : names.size();
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"已导出%1条记录到“%2”。"_s.arg(records).arg(QDir::toNativeSeparators(path)), u"导出完成"_s,
                     Icon::Information));
    // The skip comes after the checks of the dialog and the message, so those count even without
    // the reader, and the CSV rows are not skipped.
    if (written.endsWith(u".xlsx"_s) && testing_support::pythonWithOpenpyxl().isEmpty())
        QSKIP(testing_support::noReaderMessage);
    QCOMPARE(f.namesIn(path), names);
    // What is in view stays in view.
    QCOMPARE(f.context->登记.查询模式(), query);
}

void TestExportCommand::cancelledDialogWritesNothing()
{
    ExportShell f;
    QVERIFY(f.ready());
    f.fake.messages.clear();
    // Listed before the export and compared afterwards, so any new entry at the top of the folder
    // shows up.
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
    // The folder does not exist and must not be created, so the write has to fail.
    const QString path = f.outFile(u"没有的文件夹/出生.xlsx"_s);
    f.fake.files.nextFileName(path);
    QVERIFY(choose(f.导出()));
    const QList<testing_support::Box> boxes = f.fake.messages.boxes();
    QCOMPARE(boxes.size(), 1);
    const QString start = u"无法导出到“%1”："_s.arg(QDir::toNativeSeparators(path));
    // The reason's wording is left open, but some text has to follow the colon: a message that
    // ends at the start would fail the size comparison.
    QVERIFY2(boxes.front().text.startsWith(start) && boxes.front().text.size() > start.size(),
             qPrintable(boxes.front().text));
    QCOMPARE(boxes.front().title, u"错误"_s);
    QVERIFY(boxes.front().icon == Icon::Error);
    QVERIFY(!QFileInfo::exists(path));
}

void TestExportCommand::cancelLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("XLSX") << u"出生.xlsx"_s;
    QTest::newRow("CSV") << u"出生.csv"_s;
}

// The clerk presses 取消 in the progress dialog as soon as it asks.
void TestExportCommand::cancelLeavesTheOldFile()
{
    QFETCH(QString, name);
    ExportShell f;
    QVERIFY(f.ready());
    f.fake.messages.clear();
    const QString path = f.outFile(name);
    {
        // The inner block closes the file at its end, so the old content is on disk before the
        // export begins.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    // Hidden entries are listed too, so a temporary file left behind by the cancelled export would
    // be noticed.
    const QStringList before = QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    f.fake.files.nextFileName(path);
    QString label;
    int tries = 0;
    // Looks for the progress dialog and, if it is not there yet, queues itself again. It captures
    // itself and the counters by reference, so they are declared here to outlive the export that
    // runs its event loop below.
    std::function<void()> pressCancel = [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget);
                dialog && dialog->objectName() == u"导出进度"_s) {
                // The text is saved now because the dialog is not looked up again after the
                // export. An empty label at the end would mean that it was never found.
                label = dialog->labelText();
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text() == u"取消"_s)
                        button->click();
                // Ends the chain of retries once the dialog has been handled.
                return;
            }
        // At most 100 looks are made: the hundredth call raises tries to 100 and queues nothing,
        // so a missing dialog fails the test and does not keep the timer going.
        if (++tries < 100)
            QTimer::singleShot(0, pressCancel);
    };
    // Queued before the menu choice, which does not return until the export has ended.
    QTimer::singleShot(0, pressCancel);
    QVERIFY(choose(f.导出()));
    QCOMPARE(label, u"正在导出到“%1”…"_s.arg(QDir::toNativeSeparators(path)));
    // A cancelled export is silent: neither a success nor an error box appears.
    QCOMPARE(f.fake.messages.shown().size(), 0);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// It writes nothing to the register, so it runs in every mode; a pending
// change is settled first (here: undone), since the file holds what is stored.
// With the recording opener, only whether it runs is seen.
void TestExportCommand::onInEveryEditModeForEveryUser_data()
{
    QTest::addColumn<QString>("type");
    // An empty string here leaves the window in browsing mode.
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
    // The helper gives an empty text for browsing, which the last line of the test confirms for
    // the state after login.
    const QString before = testing_support::编辑状态(*f.context);
    if (!mode.isEmpty())
        QVERIFY(choose(f.menuItem(mode)));
    const QString during = testing_support::编辑状态(*f.context);
    // Modifying is the one mode here that raises the question about saving, and No undoes the
    // change. Adding expects no question, so no answer is queued for it.
    if (during == u"修改"_s)
        f.fake.messages.answerNext(platform::Answer::No);
    QVERIFY(choose(f.menuItem(u"菜单导出"_s)));
    QCOMPARE(f.opened, QStringList{u"导出记录"_s});
    // Modifying ends in browsing, so the expected text is empty. In the other rows the mode is the
    // same after the export as before, including an addition still in progress.
    QCOMPARE(testing_support::编辑状态(*f.context), during == u"修改"_s ? QString() : during);
    if (during == u"修改"_s)
        QCOMPARE(f.fake.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(before, QString());
}

QTEST_MAIN(TestExportCommand)
#include "test_export_command.moc"
