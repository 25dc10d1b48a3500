/*
 * Substitutes installed Noto CJK faces for the Windows face names and sets the default control
 * font. It needs a running QApplication.
 */
#include "app/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace app {

void 设置中文字体()
{
    const QString serif = u"Noto Serif CJK SC"_s;
    const QString sans = u"Noto Sans CJK SC"_s;
    const QStringList installed = QFontDatabase::families();
    auto available = [&installed](QStringList faces) {
        // Filtering keeps the order of preference. With only the sans face installed, both lists
        // hold just that one, so 宋体 is drawn in it too.
        faces.removeIf([&installed](const QString &face) { return !installed.contains(face); });
        return faces;
    };
    const QStringList songti = available({serif, sans});
    const QStringList heiti = available({sans, serif});
    if (!songti.isEmpty()) {
        QFont::insertSubstitutions(u"宋体"_s, songti);
        QFont::insertSubstitutions(u"SimSun"_s, songti);
    }
    if (!heiti.isEmpty()) {
        QFont::insertSubstitutions(u"黑体"_s, heiti);
        QFont::insertSubstitutions(u"SimHei"_s, heiti);
    }
    QFont ui = QApplication::font();
    // Without either face the default family stays and just the size changes.
    if (!heiti.isEmpty())
        ui.setFamilies(heiti);
    ui.setPointSize(9);
    QApplication::setFont(ui);
}

} // namespace app
