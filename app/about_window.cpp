#include "app/about_window.h"

#include "platform/url_opener.h"

#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace app {

关于窗口::关于窗口(platform::UrlOpener &urls, QWidget *parent) : QDialog(parent), m_urls(urls)
{
    setObjectName(u"关于窗口"_s);
    setWindowTitle(u"关于"_s);
    setFixedSize(291, 169);
    setModal(true);

    auto label = [this](const QString &name, const QString &text, QRect rect) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(rect);
        return l;
    };
    QLabel *title = label(u"标签1"_s, u"岫禾出生医学证明管理系统2.05版"_s, {10, 14, 271, 26});
    QFont titleFont = title->font();
    titleFont.setPointSizeF(11);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    label(u"标签2"_s, u"ＱＱ：40060 21853"_s, {28, 54, 240, 18});
    QLabel *mail = label(u"标签3"_s,
                         u"电子邮件：<a href=\"mailto:service@xiuhe-soft.cn\">service@xiuhe-soft.cn</a>"_s,
                         {28, 76, 240, 18});
    mail->setTextFormat(Qt::RichText);
    mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link goes through the program's one door to the mail program.
    connect(mail, &QLabel::linkActivated, this, [this](const QString &link) { m_urls.open(QUrl(link)); });
    label(u"标签4"_s, u"服务热线：0415-3126 588"_s, {28, 98, 240, 18});

    QLabel *maker = label(u"标签5"_s, u"岫禾软件工作室　2003—2008"_s, {10, 134, 271, 18});
    maker->setAlignment(Qt::AlignCenter);
}

void 关于窗口::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace app
