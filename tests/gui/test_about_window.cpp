#include "app/about_window.h"
#include "support/gui/shell_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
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
};

void TestAboutWindow::layout()
{
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls);
    QCOMPARE(window.windowTitle(), u"关于"_s);
    QCOMPARE(window.size(), QSize(291, 169));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QStringList texts;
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
    app::关于窗口 window(urls);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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
    app::关于窗口 window(urls);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *title = window.findChild<QLabel *>(u"标签1"_s);
    QVERIFY(title);
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!window.isVisible());
}

void TestAboutWindow::mailLinkGoesThroughTheUrlSeam()
{
    testing_support::FakeUrlOpener urls;
    app::关于窗口 window(urls);
    QLabel *mail = nullptr;
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->text().contains(u"mailto:"_s))
            mail = label;
    QVERIFY(mail);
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
    QTimer::singleShot(0, this, [&] {
        QWidget *about = QApplication::activeModalWidget();
        if (!about)
            return;
        title = about->windowTitle();
        modal = about->isModal();
        mainWindowBlocked = !f.window->isEnabled() || about->parentWidget() == f.window.get();
        QTest::mousePress(about, Qt::LeftButton, {}, QPoint(4, 4));
    });
    QVERIFY(choose(f.menuItem(u"菜单关于"_s))); // returns once the window has closed
    QCOMPARE(title, u"关于"_s);
    QVERIFY(modal);
    QVERIFY(mainWindowBlocked);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
