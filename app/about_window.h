#pragma once

#include <QDialog>

namespace platform {
class UrlOpener;
}

namespace app {

// The product title and how to reach the maker. No buttons: a left click on the
// window closes it.
// (No Q_OBJECT: moc skips classes whose names are not ASCII.)
class 关于窗口 : public QDialog
{
public:
    explicit 关于窗口(platform::UrlOpener &urls, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    platform::UrlOpener &m_urls;
};

} // namespace app
