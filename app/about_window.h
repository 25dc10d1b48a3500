#pragma once

#include <QDialog>
#include <QString>

namespace platform {
class UrlOpener;
}

namespace app {

// The product title, how to reach the maker and where this run keeps its
// register, so a support person can find it. No buttons: a left click on the
// window closes it.
// (No Q_OBJECT: moc skips classes whose names are not ASCII.)
class 关于窗口 : public QDialog
{
public:
    // root: the folder that holds data/, as the program was started on; the
    // time of its last good backup is read from the settings beside it.
    关于窗口(platform::UrlOpener &urls, const QString &root, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    platform::UrlOpener &m_urls;
};

} // namespace app
