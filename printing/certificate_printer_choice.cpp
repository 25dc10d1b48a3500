/*
 * Carries the clerk's choice of printer and paper from the dialog into this workstation's
 * settings, and words it for messages. The menu command and the first print share one choosing
 * function, so both open on the stored choice and both save the new one. Orientation is only
 * passed through to the dialog, because it is kept in the settings record and not with the
 * printer.
 */
#include "printing/certificate_printer_choice.h"

#include "platform/platform.h"
#include "printing/core/certificate_print_settings.h"
#include "printing/core/certificate_printer_setting.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// A blank name falls back to the size in whole millimetres: 209.9 by 297 reads "210×297毫米".
QString 纸名(const QString &name, QSizeF millimetres)
{
    if (!name.trimmed().isEmpty())
        return name;
    return u"%1×%2毫米"_s.arg(qRound(millimetres.width())).arg(qRound(millimetres.height()));
}

} // namespace

QString 纸张说明(const platform::FormSheet &sheet)
{
    const QString paper = 纸名(sheet.paperName, sheet.size) + (sheet.landscape ? u"纸（横向）"_s : u"纸（纵向）"_s);
    // An empty printer name marks a sheet that goes to a PDF file.
    if (sheet.printerName.isEmpty())
        return u"PDF文件的"_s + paper;
    return u"打印机“%1”的"_s.arg(sheet.printerName) + paper;
}

std::optional<platform::FormPaper> 选择证明打印机(session::Session &session, QWidget *parent, int O)
{
    const std::optional<platform::FormPaper> chosen =
        session.platform.formPrinter.choosePaper(parent, 读证明打印机(session.root), O);
    if (!chosen)
        return std::nullopt;
    // A failed save does not discard the choice: it is still returned, so the print in hand goes
    // ahead.
    if (!存证明打印机(session.root, *chosen))
        session.platform.messages.tell(parent,
                                       u"没能把证明打印机记入本机的设置文件，这次照样使用，下次打印时会再问。"_s,
                                       u"提示！"_s, platform::Icon::Information);
    return chosen;
}

void 打印机设置(session::Session &session, QWidget *parent)
{
    if (!session.platform.formPrinter.printerInstalled()) {
        session.platform.messages.tell(
            parent, u"这台电脑没有安装打印机，出生医学证明将存为PDF文件（A4纸横向）。装好打印机后再来选择。"_s,
            u"提示！"_s, platform::Icon::Information);
        return;
    }
    const int O = 读证明打印设置(session.engine).O;
    const std::optional<platform::FormPaper> chosen = 选择证明打印机(session, parent, O);
    if (!chosen)
        return;
    session.platform.messages.tell(
        parent,
        u"本机的出生医学证明将用打印机“%1”打印在%2纸上。\n"
        u"打印方向按 设置 → 定位设置 中的选择（现在是%3）。"_s.arg(
            chosen->printerName, 纸名(chosen->paperName, chosen->millimetres), O == 1 ? u"横向"_s : u"纵向"_s),
        u"提示！"_s, platform::Icon::Information);
}

} // namespace printing
