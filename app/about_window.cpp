#include "app/about_window.h"

#include "maintenance/core/backup_history_text.h"
#include "platform/url_opener.h"
#include "store/backup_history.h"
#include "store/data_files.h"

#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace app {
namespace {

constexpr int pathWidth = 240;

// A folder path in at most two lines of the given width: broken after a folder
// separator where that wastes little of the first line, and, when still too
// long, shortened at the start of the second line so both the top of the path
// and the folder's own name stay readable.
QString inTwoLines(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    qsizetype fits = 0;
    while (fits < path.size() && metrics.horizontalAdvance(path.left(fits + 1)) <= width)
        ++fits;
    qsizetype cut = path.lastIndexOf(QDir::separator(), fits - 1) + 1;
    if (cut < fits * 2 / 3)
        cut = fits;
    return path.left(cut) + u'\n' + metrics.elidedText(path.mid(cut), Qt::ElideLeft, width);
}

} // namespace

关于窗口::关于窗口(platform::UrlOpener &urls, const QString &root, QWidget *parent) : QDialog(parent), m_urls(urls)
{
    setObjectName(u"关于窗口"_s);
    setWindowTitle(u"关于"_s);
    // The product's lines take the top 169 pixels; the data folder sits below them.
    setFixedSize(291, 254);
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
    QLabel *mail = label(u"标签3"_s, u"电子邮件：<a href=\"mailto:service@xiuhe-soft.cn\">service@xiuhe-soft.cn</a>"_s,
                         {28, 76, 240, 18});
    mail->setTextFormat(Qt::RichText);
    mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link goes through the program's one door to the mail program.
    connect(mail, &QLabel::linkActivated, this, [this](const QString &link) { m_urls.open(QUrl(link)); });
    label(u"标签4"_s, u"服务热线：0415-3126 588"_s, {28, 98, 240, 18});

    QLabel *maker = label(u"标签5"_s, u"岫禾软件工作室　2003—2008"_s, {10, 134, 271, 18});
    maker->setAlignment(Qt::AlignCenter);

    const QString folder = QDir::toNativeSeparators(QDir(store::dataDir(root)).absolutePath());
    // Set off from the maker's lines: this part is about this computer, not the product.
    auto *rule = new QFrame(this);
    rule->setObjectName(u"分隔线1"_s);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, 160, 271, 2);
    label(u"标签6"_s, u"数据文件夹："_s, {28, 168, 240, 18});
    QLabel *path = label(u"标签7"_s, QString(), {28, 186, pathWidth, 36});
    path->setTextFormat(Qt::PlainText); // a folder name is never markup
    path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path->setText(inTwoLines(folder, path->fontMetrics(), pathWidth));
    // Marked up on purpose: a tooltip guesses, and a folder named like a tag would be read as one.
    path->setToolTip(u"<p style=\"white-space:pre\">%1</p>"_s.arg(folder.toHtmlEscaped()));
    QLabel *backup =
        label(u"标签8"_s, maintenance::最近备份文字(store::备份记录::load(root)), {28, 226, pathWidth, 18});
    backup->setTextFormat(Qt::PlainText);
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
