/*
 * Renders a chart's scene into a file through QSaveFile, which keeps what is written apart from
 * the target until it is committed. The suffix of the path picks the PDF or the PNG branch; both
 * paint through the same helper and leave one flag saying whether drawing worked. Only a finished
 * drawing goes on to the commit, so a failed one leaves an earlier file at that path as it was.
 */
#include "statistics/chart_file.h"

#include "store/saved_file.h"

#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

// The chart drawn to fill target, keeping its proportions.
void draw(QChart *chart, QPainter &painter, const QRectF &target)
{
    const QRectF source = chart->sceneBoundingRect();
    QSizeF size = source.size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    // Centred across but flush with the top: a 400 x 300 chart on a 1000 x 600 target becomes 800
    // x 600 and starts 100 from the left.
    const QRectF fitted(target.topLeft() + QPointF((target.width() - size.width()) / 2, 0), size);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, fitted, source);
}

} // namespace

bool 保存图表文件(QChart *chart, const QString &path, QString *error)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Rendering goes through the scene, so a chart not in one is refused before the file is
    // opened.
    if (!chart || !chart->scene()) {
        *error = u"没有可保存的图表。"_s;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"文件“%1”无法写入：%2"_s.arg(shown, file.errorString());
        return false;
    }
    bool drawn = false;
    if (QFileInfo(path).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0) {
        QPdfWriter writer(&file);
        writer.setCreator(u"岫禾出生医学证明管理系统v2.05"_s);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        QPainter painter;
        if ((drawn = painter.begin(&writer))) {
            draw(chart, painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
            // Ending the painter finishes the PDF, so its result replaces that of begin.
            drawn = painter.end();
        }
    } else {
        // Twice the size on screen, drawn anew rather than scaled up, so lines and text stay sharp.
        const QSizeF size = chart->sceneBoundingRect().size() * 2;
        QImage image(size.toSize(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the chart need not cover them all.
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(chart, painter, QRectF(QPointF(0, 0), size));
        painter.end();
        QImageWriter writer(&file, "png");
        drawn = writer.write(image);
    }
    QString reason;
    if (!drawn) {
        file.cancelWriting();
        reason = file.errorString();
    }
    if (!drawn || !store::commitSaved(file, &reason)) {
        *error = u"文件“%1”无法写入：%2"_s.arg(shown, reason);
        return false;
    }
    return true;
}

} // namespace statistics
