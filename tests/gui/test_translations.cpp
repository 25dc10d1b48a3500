/*
 * Checks that Qt's own dialogs, calendar and file list speak Chinese once app::prepareApplication
 * has set up the application. That call is made once, in initTestCase, and must come before any
 * widget is built, because the tests read texts and locales that the widgets take from the
 * application. Without Qt's Chinese catalogue on the machine the whole run is skipped.
 */
#include "app/startup.h"
#include "platform/file_dialog_qt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the dialog has no button box or lacks that button, so a missing
// button shows up as a failed comparison and not as a crash.
QString 按钮文字(const QWidget &dialog, QDialogButtonBox::StandardButton which)
{
    const auto *box = dialog.findChild<QDialogButtonBox *>();
    return box && box->button(which) ? box->button(which)->text() : QString();
}

// Finds the label by object name. For Qt's dialogs that name is internal to Qt, so a renamed label
// also ends up as an empty string.
QString 标签文字(const QWidget &dialog, const QString &name)
{
    const auto *label = dialog.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

// Qt's standard dialogs are built here and inspected, never run: the texts are
// there as soon as a dialog exists.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfSaveDialog();
    void fontDialog();
    void fileDialogSizes();
    void calendarAndDatesAreChinese();
};

// QSKIP in initTestCase skips every test of the class, so a machine without the catalogue reports
// a skip instead of a row of failures.
void TestTranslations::initTestCase()
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s;
    if (!QFile::exists(catalogue))
        QSKIP(qPrintable(catalogue + u" is missing: install qt6-translations-l10n (scripts/install-deps.sh)"_s));
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(application);
    app::prepareApplication(*application);
}

void TestTranslations::pdfSaveDialog()
{
    // Qt's own file dialog, as on a desktop without a native one.
    QFileDialog dialog(nullptr, u"输出到PDF文件"_s, QString(), u"PDF 文件 (*.pdf)"_s);
    // Only Qt's own dialog has child widgets to inspect; a native one would leave nothing to find.
    // The accept mode matters too, since it gives the box a Save button in place of Open.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(按钮文字(dialog, QDialogButtonBox::Save), u"保存(&S)"_s);
    QCOMPARE(按钮文字(dialog, QDialogButtonBox::Cancel), u"取消"_s);
    QCOMPARE(标签文字(dialog, u"lookInLabel"_s), u"查找范围："_s);
}

// Qt's file list writes sizes in the system locale ("12.06 KiB" under C).
void TestTranslations::fileDialogSizes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const auto &[name, bytes] : {std::pair{"小.cssj", 512}, std::pair{"大.cssj", 12345}}) {
        // The file closes at the end of each pass, so its full size is on disk before the dialog
        // lists the folder.
        QFile file(folder.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    const auto dialog = platform::中文文件对话框(platform::文件对话框用途::打开, nullptr, u"请选择"_s, folder.path(),
                                                 u"出生证明数据文件(*.cssj)"_s);
    auto *files = dialog->findChild<QFileSystemModel *>();
    QVERIFY(files);
    // The dialog puts its own model over the file system model, so the index is mapped through it
    // to get the text the user sees. Column 1 holds the size and column 3 the date.
    const auto sizeText = [&](const QString &name) {
        return dialog->proxyModel()->mapFromSource(files->index(folder.filePath(name), 1)).data().toString();
    };
    // The model gathers file details in the background, hence the retry. The size is counted in
    // units of 1024: 12345 / 1024 is about 12.06, shown with one decimal as 12.1 kB, while 512
    // stays below one unit and is given in bytes.
    QTRY_COMPARE(sizeText(u"大.cssj"_s), u"12.1 kB"_s);
    QCOMPARE(sizeText(u"小.cssj"_s), u"512 字节"_s);
    const QModelIndex date = dialog->proxyModel()->mapFromSource(files->index(folder.filePath(u"大.cssj"_s), 3));
    const QString dateText = date.data().toString();
    QCOMPARE(dateText, QLocale(QLocale::Chinese, QLocale::China)
                           .toString(QFileInfo(folder.filePath(u"大.cssj"_s)).lastModified(), QLocale::ShortFormat));
    // The file was written just now, so its month is the current one; the English short name of
    // that month must not appear.
    QVERIFY2(!dateText.contains(QLocale::c().monthName(QDate::currentDate().month(), QLocale::ShortFormat)),
             qPrintable(dateText));
}

void TestTranslations::fontDialog()
{
    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    QCOMPARE(按钮文字(dialog, QDialogButtonBox::Ok), u"确定"_s);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels.append(label->text());
    // Both labels are checked with their shortcut letters, and a failure prints the labels found.
    QVERIFY2(labels.contains(u"字体(&F)"_s) && labels.contains(u"大小(&S)"_s), qPrintable(labels.join(u" | "_s)));
}

// Under a C or English locale the query window's calendar once read
// "December" and "Mon … Sun".
void TestTranslations::calendarAndDatesAreChinese()
{
    // No locale is set on the calendar, so what it reports is the default it took over from the
    // application.
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2024, 12, 15));
    QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    QVERIFY(!calendar.locale().monthName(12).contains(u"Dec"_s));
    QCOMPARE(calendar.locale().monthName(12), u"十二月"_s);
    // Qt counts weekdays from Monday as 1, so day 1 is 周一.
    QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), u"周一"_s);
    QVERIFY(!QLocale().toString(QDate(2024, 12, 15), QLocale::ShortFormat).contains(u"Dec"_s));
    // The kind column of Qt's file dialog.
    QFileIconProvider kinds;
    // The temporary folder serves as a directory that is sure to exist, which is what yields the
    // word for a folder.
    QCOMPARE(kinds.type(QFileInfo(QDir::tempPath())), u"文件夹"_s);
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
