#include "printing/certificate_print.h"

#include "audit/core/audit_log.h"
#include "audit/core/print_events.h"
#include "audit/core/settings_events.h"
#include "ledger/core/ledger_entries.h"
#include "platform/platform.h"
#include "printing/certificate_printer_choice.h"
#include "printing/certificate_sheet_writer.h"
#include "printing/core/certificate_current.h"
#include "printing/core/certificate_layout.h"
#include "printing/core/certificate_print_settings.h"
#include "printing/core/certificate_printer_setting.h"
#include "printing/core/certificate_sheet_bounds.h"
#include "session/form_ledger.h"
#include "session/record_checks.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/record_engine.h"

#include <QDir>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString 首次打印提示 =
    u"首次打印为避免打印出废证，请先用普通纸试好打印的准确位置，如有偏移请在\r\n系统设置里调整好！"_s;

void 报错(session::Session &session, QWidget *parent, const QString &text)
{
    session.platform.messages.tell(parent, text, u"错误"_s, platform::Icon::Error);
}

// A voided record stays in the register as a record of what happened; a
// numbered form spent on it is almost always a slip of the clerk's.
bool 作废仍打印(session::Session &session, QWidget *parent)
{
    const store::RecordRow &record = session.登记.当前记录();
    if (!record.logical(u"是否作废"_s))
        return true;
    return session.platform.messages.askYesNo(
        parent, u"这份证明（%1）已经作废。\n仍要把它打印到证件上吗？"_s.arg(record.text(u"新生儿姓名"_s)), u"询问！"_s,
        platform::Answer::No);
}

// The last word before a numbered form is spent: which printer and paper the
// job goes to, and what of the certificate would not reach the paper. With
// something off the paper No is the default, and where laying the sheet
// landscape would bring all of it on, that is offered (and kept for the next
// prints). False: nothing is to be printed.
bool 打印前询问(session::Session &session, QWidget *parent, CertificatePrintSettings &settings,
                const platform::FormPaper &paper, platform::FormSheet &sheet)
{
    const std::optional<CertificateValues> values = 当前证明值(session);
    if (!values)
        return true; // nothing will print
    const 出界内容 off = 证明出界内容(*values, settings.X, settings.Y, sheet);
    const QString where = 纸张说明(sheet);
    if (off.isEmpty()) {
        if (sheet.printerName.isEmpty())
            return true; // a PDF file spends no form
        return session.platform.messages.askYesNo(
            parent, u"将用%1打印%2的出生医学证明。\n现在打印吗？"_s.arg(where, values->新生儿姓名), u"询问！"_s,
            platform::Answer::Yes);
    }

    std::optional<platform::FormSheet> across;
    if (settings.O != 1 && !sheet.printerName.isEmpty())
        if (auto turned = session.platform.formPrinter.sheet(paper, 1);
            turned && 证明出界内容(*values, settings.X, settings.Y, *turned).isEmpty())
            across = turned;
    QString text =
        u"按现在的定位（横坐标%1，纵坐标%2，%3）用%4打印，%5超出了能印到的范围，印不到纸上。\n"_s.arg(settings.X)
            .arg(settings.Y)
            .arg(settings.O == 1 ? u"横向"_s : u"纵向"_s, where, off.文字());
    platform::Message question{
        {}, u"询问！"_s, platform::Icon::Question, {platform::Answer::Yes, platform::Answer::No}, platform::Answer::No};
    if (across) {
        text += u"改为横向，证明就能全部印在纸上（按“改为横向”，以后也横向打印）。\n仍要按纵向打印吗？"_s;
        question.buttons.prepend(platform::Answer::Other);
        question.otherButton = u"改为横向"_s;
    } else {
        text += u"仍要打印吗？"_s;
    }
    question.text = text;
    switch (session.platform.messages.show(parent, question)) {
    case platform::Answer::Yes:
        return true;
    case platform::Answer::Other:
        break;
    default:
        return false;
    }
    // Kept where 定位设置 keeps it, so the next print is laid the same way.
    store::RecordHandle 设置 = session.engine.file(store::别名::id);
    设置.first();
    const QVariantMap values横向{{设置字段::yy, 1}};
    const audit::写入随改动 entry = audit::设置条目(session.经手方(), audit::事件::修改打印设置, 设置, values横向);
    if (!设置.write(values横向, &entry)) {
        报错(session, parent, u"没能改为横向：\n"_s + 设置.lastError() + u"\n证明没有打印。"_s);
        return false;
    }
    settings.O = 1;
    sheet = *across;
    return true;
}

// The printer and paper this workstation prints certificates on; at the first
// print, asked for. Nothing: the clerk cancelled, nothing is printed.
std::optional<platform::FormPaper> 本机证明打印纸(session::Session &session, QWidget *parent, int O)
{
    if (!session.platform.formPrinter.printerInstalled())
        return platform::FormPaper{}; // PDF files
    if (platform::FormPaper paper = 读证明打印机(session.root); paper.chosen())
        return paper;
    return 选择证明打印机(session, parent, O);
}

// A form printed with a wrong identity number or date is a voided form: the
// clerk sees what looks wrong first. No is the safe answer and the default.
bool 数据有误仍打印(session::Session &session, QWidget *parent)
{
    QList<session::数据问题> findings = session::数据检查(session.登记.当前记录(), session.platform.clock.now());
    if (const auto finding = session::证件台账(session).检查编号(session.登记.当前记录().text(u"出生证编号"_s),
                                                                 session.登记.显示的登记记录id(), true))
        findings.append(*finding);
    if (findings.isEmpty())
        return true;
    const platform::Message question{session::数据检查提问(findings, u"仍要打印吗？"_s),
                                     u"提醒！"_s,
                                     platform::Icon::Warning,
                                     {platform::Answer::Yes, platform::Answer::No},
                                     platform::Answer::No};
    return session.platform.messages.show(parent, question) == platform::Answer::Yes;
}

// What the ledger is to record of this print, once the clerk agreed to it;
// nothing when the print is not to go ahead.
struct 台账安排
{
    session::证件台账::打印安排 安排;
    qint64 记录 = 0;
    session::废证原因选择 原证件;
};

std::optional<台账安排> 台账打印前(session::Session &session, QWidget *parent, const 废证原因询问 &ask)
{
    using 种类 = session::证件台账::打印安排::种类;
    台账安排 plan;
    plan.记录 = session.登记.显示的登记记录id();
    const QString serial = session.登记.当前记录().text(u"出生证编号"_s).trimmed();
    plan.安排 = session::证件台账(session).打印前(plan.记录, serial);
    const ledger::签发记录 &live = plan.安排.原签发;
    switch (plan.安排.情形) {
    case 种类::不记:
    case 种类::签发:
        return plan;
    case 种类::同证重印:
        if (!session.platform.messages.askYesNo(parent,
                                                u"出生证编号%1已于%2由%3签发给本记录，这张证件已经用过。\n"
                                                u"仍要在同一张证件上再打印一次吗？"_s.arg(
                                                    serial, live.时间.toString(u"yyyy-MM-dd HH:mm"_s), live.操作员),
                                                u"询问！"_s, platform::Answer::No))
            return std::nullopt;
        return plan;
    case 种类::换证:
        break;
    }
    const QString text = u"本记录已于%1用证件%2签发。改用证件%3重新打印，%2将登记为废证，请选择作废的原因："_s.arg(
        live.时间.toString(u"yyyy-MM-dd HH:mm"_s), live.编号, serial);
    const auto reason = ask ? ask(parent, text) : std::nullopt;
    if (!reason)
        return std::nullopt;
    plan.原证件 = *reason;
    return plan;
}

} // namespace

void 打印当前证明(session::Session &session, QWidget *parent, const 废证原因询问 &ask)
{
    打印证明(session, parent, ask);
}

void 打印证明(session::Session &session, QWidget *parent, const 废证原因询问 &ask)
{
    // An empty view would put only ticks and "岁" onto a numbered form.
    if (session.登记.当前记录().isEmpty()) {
        session.platform.messages.tell(parent, u"当前没有可打印的记录！"_s, u"提示！"_s, platform::Icon::Information);
        return;
    }
    if (!作废仍打印(session, parent))
        return;
    if (!数据有误仍打印(session, parent))
        return;
    const std::optional<台账安排> ledgerPlan = 台账打印前(session, parent, ask);
    if (!ledgerPlan)
        return;

    CertificatePrintSettings settings;
    {
        store::RecordHandle 设置 = session.engine.file(store::别名::id);
        if (!设置.isOpen()) {
            报错(session, parent, u"无法读取打印设置，证明没有打印。"_s);
            return;
        }
        设置.first();
        settings = 读证明打印设置(session.engine);
    }
    const std::optional<platform::FormPaper> paper = 本机证明打印纸(session, parent, settings.O);
    if (!paper)
        return;
    std::optional<platform::FormSheet> sheet = session.platform.formPrinter.sheet(*paper, settings.O);
    if (!sheet) {
        报错(session, parent, session.platform.formPrinter.failure());
        return;
    }
    // Asked before the first-print advice: a print declined is no first print.
    if (!打印前询问(session, parent, settings, *paper, *sheet))
        return;
    {
        store::RecordHandle 设置 = session.engine.file(store::别名::id);
        设置.first();
        if (设置.readInteger(设置字段::dyxz) == 0) {
            session.platform.messages.tell(parent, 首次打印提示, u"提示！"_s, platform::Icon::Information);
            设置.write(QVariantMap{{设置字段::dyxz, 1}});
        }
    }
    const bool 记入台账 = session::证件台账::记入签发(ledgerPlan->安排);
    store::AuditEntry printEntry;
    if (!打印主页(session, parent, *paper, settings.X, settings.Y, settings.O, 记入台账 ? &printEntry : nullptr))
        return;
    if (!记入台账)
        return;
    // The form is spent once the job went through: the ledger says on what,
    // in the one transaction that also keeps the print's own entry.
    const audit::写入随改动 printed(session.经手方(), printEntry);
    const QString refusal =
        session::证件台账(session).记下签发(ledgerPlan->安排, ledgerPlan->记录, session.登记.当前记录(),
                                            ledgerPlan->原证件.原因, ledgerPlan->原证件.说明, &printed);
    if (!refusal.isEmpty()) {
        // The print happened all the same: the trail says so.
        audit::记下(session.经手方(), printEntry);
        报错(session, parent, u"证明已打印，但没有记入签发记录：\n"_s + refusal);
    }
}

bool 打印主页(session::Session &session, QWidget *parent, const platform::FormPaper &paper, int X, int Y, int O,
              store::AuditEntry *printEntry)
{
    const std::optional<CertificateValues> values = 当前证明值(session);
    if (!values)
        return false;
    platform::Printer &printer = session.platform.formPrinter;
    printer.setJobStatus(u"正在打印"_s + values->新生儿姓名 + u"的出生医学证明！"_s);
    switch (printer.startDocument(paper, O, parent)) {
    case platform::Printer::Start::Started:
        break;
    case platform::Printer::Start::Cancelled:
        return false;
    case platform::Printer::Start::Failed:
        报错(session, parent, printer.failure());
        return false;
    }

    写出(printer, 主页版面(*values, X, Y));
    打印副联(printer, *values, X - 4, Y);
    打印副联(printer, *values, X + 596, Y);

    if (!printer.endDocument()) {
        报错(session, parent, printer.failure());
        return false;
    }
    if (!printer.pdfFile().isEmpty())
        session.platform.messages.tell(
            parent, u"没有安装打印机，出生医学证明已存为PDF文件：\n"_s + QDir::toNativeSeparators(printer.pdfFile()),
            u"提示！"_s, platform::Icon::Information);
    if (printEntry)
        *printEntry = audit::证明打印条目(session, X, Y, O, printer.pdfFile());
    else
        audit::证明已打印(session, X, Y, O, printer.pdfFile());
    return true;
}

void 打印副联(platform::PrinterSheet &printer, const CertificateValues &values, int x0, int Y)
{
    写出(printer, 副联版面(values, x0, Y));
}

} // namespace printing
