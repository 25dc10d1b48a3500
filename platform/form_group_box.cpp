/*
 * Paints a group box by hand: two offset outlines first, then the title over their top line.
 */
#include "platform/form_group_box.h"

#include <QPainter>
#include <QStyle>

namespace platform {

FormGroupBox::FormGroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    setObjectName(title);
}

QRect FormGroupBox::titleRect() const
{
    const QFontMetrics metrics = fontMetrics();
    // Centred text in a rectangle 6 pixels wider than itself keeps 3 pixels free on each side.
    return QRect(8, 0, metrics.horizontalAdvance(title()) + 6, metrics.height());
}

void FormGroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The style's own group frame leaves a title row above it; this one is
    // drawn through the title's middle.
    const QColor window = palette().color(QPalette::Window);
    // The half pixels put the one-pixel lines on pixel centres; the extra pixel at right and
    // bottom leaves room for the lighter copy shifted by (1, 1).
    const QRectF frame = QRectF(rect()).adjusted(0.5, fontMetrics().height() / 2 + 0.5, -1.5, -1.5);
    painter.setPen(window.lighter(108));
    painter.drawRoundedRect(frame.translated(1, 1), 2, 2);
    painter.setPen(window.darker(135));
    painter.drawRoundedRect(frame, 2, 2);

    const QRect title = titleRect();
    // Must follow the outlines, because it clears the piece of frame behind the title.
    painter.fillRect(title, palette().window());
    style()->drawItemText(&painter, title, Qt::AlignCenter, palette(), isEnabled(), this->title(),
                          QPalette::WindowText);
}

} // namespace platform
