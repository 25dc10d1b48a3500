/*
 * Draws the login window's three pictures at the size the caller asks for. Each function takes a
 * transparent pixmap, paints on it with antialiasing and returns it. The user and the key are laid
 * out as fractions of the size, while the banner's sprout sits at fixed pixels, with only the foot
 * of its stem following the height.
 */
#include "users/login_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace users::pictures {

namespace {

QPixmap blank(QSize size)
{
    // A new pixmap has undefined contents, so without the fill there would be garbage around the
    // shapes.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap 横幅(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0.0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(0.6, QColor(0x3a, 0x7b, 0xc8));
    sky.setColorAt(1.0, QColor(0xa9, 0xcd, 0xf0));
    painter.fillRect(pixmap.rect(), sky);

    // A sprout of grain, the 禾 of the name.
    QPen stem(QColor(0xf4, 0xd0, 0x3f), 2.0);
    painter.setPen(stem);
    const qreal base = size.height() - 5.0;
    painter.drawLine(QPointF(22, base), QPointF(22, 6));
    painter.setBrush(QColor(0xf4, 0xd0, 0x3f));
    painter.drawEllipse(QPointF(15, 14), 5, 3);
    painter.drawEllipse(QPointF(29, 19), 5, 3);
    painter.drawEllipse(QPointF(15, 24), 5, 3);

    QFont font = painter.font();
    font.setBold(true);
    // Half the height, but at least 10 pixels: a banner 37 high gets 18.
    font.setPixelSize(qMax(10, size.height() / 2));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text starts at 42 to clear the sprout, whose right ear ends at 29 + 5 = 34.
    painter.drawText(pixmap.rect().adjusted(42, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     u"岫禾出生医学证明管理系统"_s);
    return pixmap;
}

QPixmap 用户(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.0));
    painter.setBrush(QColor(0x6f, 0xa8, 0xdc));
    const qreal w = size.width();
    const qreal h = size.height();
    // The smaller side sets the radius, so the head stays round: 43 by 36 gives 36 * 0.22 = 7.92.
    const qreal head = qMin(w, h) * 0.22;
    painter.drawEllipse(QPointF(w / 2, h * 0.32), head, head);
    QPainterPath body;
    body.moveTo(w * 0.18, h * 0.92);
    // Both control points lie at 0.55 of the height, so the shoulders peak near 0.64. At height 36
    // that is about 23, just below the head, which ends at about 19.4.
    body.cubicTo(w * 0.18, h * 0.55, w * 0.82, h * 0.55, w * 0.82, h * 0.92);
    body.closeSubpath();
    painter.drawPath(body);
    return pixmap;
}

QPixmap 钥匙(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QPen pen(QColor(0x8c, 0x6a, 0x12), qMax(2.0, h / 10));
    painter.setPen(pen);
    painter.setBrush(QColor(0xf4, 0xd0, 0x3f));
    const qreal ring = qMin(w, h) * 0.2;
    painter.drawEllipse(QPointF(w * 0.3, h * 0.4), ring, ring);
    // The shaft starts at the ring's right edge so that it does not cross the ring; the two lines
    // after it are the teeth.
    painter.drawLine(QPointF(w * 0.3 + ring, h * 0.4), QPointF(w * 0.9, h * 0.4));
    painter.drawLine(QPointF(w * 0.75, h * 0.4), QPointF(w * 0.75, h * 0.6));
    painter.drawLine(QPointF(w * 0.88, h * 0.4), QPointF(w * 0.88, h * 0.58));
    return pixmap;
}

} // namespace users::pictures
