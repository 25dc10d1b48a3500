// Renders the program's SVG icon at the fixed sizes of the hicolor icon theme,
// so the PNGs a desktop without SVG support shows never drift from the drawing:
//
//   render_icon <icon.svg> <output folder> <size>...
//
// writes <output folder>/<size>x<size>/apps/<icon name>.png for every size.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &line)
{
    std::fputs((u"render_icon: "_s + line + u'\n').toLocal8Bit().constData(), stderr);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() < 3)
        return fail(u"usage: render_icon <icon.svg> <output folder> <size>..."_s);

    const QString source = arguments.takeFirst();
    const QDir output(arguments.takeFirst());
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(u"cannot read %1"_s.arg(source));
    const QString name = QFileInfo(source).completeBaseName() + u".png"_s;

    for (const QString &text : arguments) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0)
            return fail(u"not a size: %1"_s.arg(text));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        const QString folder = u"%1x%1/apps"_s.arg(size);
        if (!output.mkpath(folder))
            return fail(u"cannot create %1"_s.arg(output.filePath(folder)));
        const QString file = output.filePath(folder + u'/' + name);
        if (!image.save(file, "PNG"))
            return fail(u"cannot write %1"_s.arg(file));
    }
    return 0;
}
