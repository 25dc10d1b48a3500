/*
 * Checks the about window in two ways. Some tests build it directly with a fake URL opener and a
 * data root, then look at its labels, its tooltip and how it reacts to the mouse. Others open it
 * from the menu of a logged-in shell, where the call blocks until the window closes, so a zero
 * timer queued beforehand does the inspecting and closing from inside the modal loop. Results
 * leave that callback through captured locals and are checked after the menu call returns.
 */
#include "app/about_window.h"
#include "support/gui/shell_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;
using testing_support::ShellFixture;

class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void closesOnLeftPressOnly();
    void pressOnALabelCloses();
    void mailLinkGoesThroughTheUrlSeam();
    void openedModallyFromHelpMenu();
    void showsTheDataFolder_data();
    void showsTheDataFolder();
    void showsTheFolderTheProgramRunsOn();
};

void TestAboutWindow::layout()
{
    // Declared before the window, so it is destroyed after the window that was given it.
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls, u"/srv/register"_s);
    QCOMPARE(window.windowTitle(), u"关于"_s);
    QCOMPARE(window.size(), QSize(291, 254));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QStringList texts;
    // findChildren lists siblings in the order they were added, which is why the first text below
    // can be expected to be the title.
    for (QLabel *label : window.findChildren<QLabel *>())
        texts.append(label->text());
    QCOMPARE(texts.first(), u"岫禾出生医学证明管理系统2.05版"_s);
    QVERIFY(texts.size() >= 5);
    QVERIFY(window.findChildren<QAbstractButton *>().isEmpty());
    for (QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(window.rect().contains(label->geometry()), qPrintable(label->text()));
}

void TestAboutWindow::closesOnLeftPressOnly()
{
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls, u"/srv/register"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The right press comes first, while the window is still open; after the left press there
    // would be nothing left to tell the two buttons apart.
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(4, 4));
    QVERIFY(window.isVisible());
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(urls.opened.isEmpty());
}

void TestAboutWindow::pressOnALabelCloses()
{
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls, u"/srv/register"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *title = window.findChild<QLabel *>(u"标签1"_s);
    QVERIFY(title);
    // Sent to the label rather than the window, so this passes only if a press landing on a child
    // widget closes the window too.
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!window.isVisible());
}

void TestAboutWindow::mailLinkGoesThroughTheUrlSeam()
{
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls, u"/srv/register"_s);
    QLabel *mail = nullptr;
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->text().contains(u"mailto:"_s))
            mail = label;
    QVERIFY(mail);
    // Emitting the signal stands in for a click, so the test need not find where the link is
    // drawn; the fake opener records the URL.
    emit mail->linkActivated(u"mailto:service@xiuhe-soft.cn"_s);
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(u"mailto:service@xiuhe-soft.cn"_s)});
}

void TestAboutWindow::openedModallyFromHelpMenu()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"张三"_s, u"普通用户"_s);
    QString title;
    bool modal = false;
    bool mainWindowBlocked = false;
    // Must be queued before choose(), which does not return while the window is open. If no modal
    // window is active, the locals keep their starting values and the checks below fail.
    QTimer::singleShot(0, this, [&] {
        QWidget *about = QApplication::activeModalWidget();
        if (!about)
            return;
        title = about->windowTitle();
        modal = about->isModal();
        // Qt blocks input to a window behind a modal dialog without clearing its isEnabled(), so
        // being the dialog's parent is accepted as well.
        mainWindowBlocked = !f.window->isEnabled() || about->parentWidget() == f.window.get();
        // Ends the modal loop; without this press choose() would keep waiting.
        QTest::mousePress(about, Qt::LeftButton, {}, QPoint(4, 4));
    });
    QVERIFY(choose(f.menuItem(u"菜单关于"_s))); // returns once the window has closed
    QCOMPARE(title, u"关于"_s);
    QVERIFY(modal);
    QVERIFY(mainWindowBlocked);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAboutWindow::showsTheDataFolder_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("shown");
    // True when the label has room for the full path, false when it must be shortened.
    QTest::addColumn<bool>("whole");
    QTest::newRow("short") << u"/srv/register"_s << u"/srv/register/data"_s << true;
    // The parent step is resolved before display: /srv/register/../ward becomes /srv/ward, then
    // /data is added.
    QTest::newRow("relative part") << u"/srv/register/../ward"_s << u"/srv/ward/data"_s << true;
    // The angle brackets must show as typed, in the label and in the tooltip alike.
    QTest::newRow("looks like markup") << u"/srv/<b>ward</b>"_s << u"/srv/<b>ward</b>/data"_s << true;
    QTest::newRow("user folder") << u"/home/zhangsan/.local/share/xiuhe-birthcert"_s
                                 << u"/home/zhangsan/.local/share/xiuhe-birthcert/data"_s << true;
    const QString deep = u"/mnt/产科病房登记处的共享文件夹/二〇二六年/出生医学证明登记/备用的第二套数据/"
                         u"岫禾出生医学证明管理系统的数据文件夹"_s;
    QTest::newRow("too long for two lines") << deep << deep + u"/data"_s << false;
}

void TestAboutWindow::showsTheDataFolder()
{
    QFETCH(QString, root);
    QFETCH(QString, shown);
    QFETCH(bool, whole);
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls, root);
    auto *caption = window.findChild<QLabel *>(u"标签6"_s);
    auto *path = window.findChild<QLabel *>(u"标签7"_s);
    QVERIFY(caption && path);
    QCOMPARE(caption->text(), u"数据文件夹："_s);
    QCOMPARE(path->textFormat(), Qt::PlainText);

    // Every line fits the label; together they are the path, or its start and
    // its end around an ellipsis; the tooltip always has all of it.
    const QStringList lines = path->text().split(u'\n');
    QVERIFY2(lines.size() <= 2, qPrintable(path->text()));
    for (const QString &line : lines)
        QVERIFY2(path->fontMetrics().horizontalAdvance(line) <= path->width(), qPrintable(line));
    QVERIFY(lines.size() * path->fontMetrics().lineSpacing() <= path->height());
    if (whole) {
        // Joined with nothing between, since a line break may be put into the path but must not
        // replace or add a character.
        QCOMPARE(lines.join(QString()), shown);
    } else {
        QCOMPARE(lines.size(), 2);
        QVERIFY(shown.startsWith(lines.first()));
        QVERIFY2(lines.last().startsWith(u'…'), qPrintable(lines.last()));
        // mid(1) drops the ellipsis; what remains must be the exact tail of the path.
        QVERIFY(shown.endsWith(lines.last().mid(1)));
        // The end of the path has to keep the last folder name whole, not just a few characters
        // before /data.
        QVERIFY(shown.endsWith(u"岫禾出生医学证明管理系统的数据文件夹/data"_s));
    }
    // The tooltip is read as HTML and turned back into plain text, so a path with <b> in it
    // matches only if it was escaped.
    QTextDocument tip;
    tip.setHtml(path->toolTip());
    QCOMPARE(tip.toPlainText(), shown);
    QVERIFY(window.rect().contains(path->geometry()));
}

void TestAboutWindow::showsTheFolderTheProgramRunsOn()
{
    ShellFixture f;
    QVERIFY(f.loggedIn(u"张三"_s, u"普通用户"_s));
    // Stays empty if the window or its path label is not found, which fails the comparison at the
    // end.
    QString tip;
    QTimer::singleShot(0, this, [&] {
        QWidget *about = QApplication::activeModalWidget();
        if (!about)
            return;
        if (auto *path = about->findChild<QLabel *>(u"标签7"_s))
            tip = path->toolTip();
        QTest::mousePress(about, Qt::LeftButton, {}, QPoint(4, 4));
    });
    QVERIFY(choose(f.menuItem(u"菜单关于"_s)));
    QTextDocument shown;
    shown.setHtml(tip);
    // The expected path is built from the fixture's own root, so a window given some other folder
    // would not match.
    QCOMPARE(shown.toPlainText(), QDir::toNativeSeparators(QDir(f.root()).filePath(u"data"_s)));
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
