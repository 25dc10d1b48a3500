/*
 * Keeps the certificate printer and paper in the workstation's INI file under four keys. Reading
 * reports no error: a missing or unusable value becomes an empty name or no size, and the caller
 * judges whether a choice exists.
 */
#include "printing/core/certificate_printer_setting.h"

#include "store/app_settings.h"

#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString printerKey = u"printing/certificatePrinter"_s;
const QString paperKey = u"printing/certificatePaper"_s;
const QString widthKey = u"printing/certificatePaperWidthMm"_s;
const QString heightKey = u"printing/certificatePaperHeightMm"_s;

QString text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // QSettings reads an INI value with an unquoted comma as a list; anything but a plain string
    // counts as unset.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

double millimetres(const QSettings &settings, const QString &key)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    // Nothing in a print queue is a kilometre long: such a value was edited by hand.
    return ok && value > 0 && value < 10000 ? value : 0;
}

} // namespace

platform::FormPaper 读证明打印机(const QString &root)
{
    const QSettings settings(store::AppSettings::filePath(root), QSettings::IniFormat);
    platform::FormPaper paper;
    paper.printerName = text(settings, printerKey);
    paper.paperName = text(settings, paperKey);
    const double width = millimetres(settings, widthKey);
    const double height = millimetres(settings, heightKey);
    // A size needs both sides, and the shorter becomes the width: 297 by 210 is read as 210 by
    // 297. Orientation is applied separately.
    if (width > 0 && height > 0)
        paper.millimetres = QSizeF(std::min(width, height), std::max(width, height));
    return paper;
}

bool 存证明打印机(const QString &root, const platform::FormPaper &paper)
{
    QSettings settings(store::AppSettings::filePath(root), QSettings::IniFormat);
    settings.setValue(printerKey, paper.printerName);
    settings.setValue(paperKey, paper.paperName);
    settings.setValue(widthKey, paper.millimetres.width());
    settings.setValue(heightKey, paper.millimetres.height());
    // Writes the file now, so that the status below reflects the outcome of the write and not just
    // the values held in memory.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace printing
