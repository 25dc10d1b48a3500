/*
 * Logs what was printed or exported: certificates, reports on the register and other titled
 * tables. The register's state is read at the moment of the call, so each function has to run
 * while the printed record or range is still the current one.
 */
#include "audit/core/print_events.h"

#include "audit/core/audit_log.h"
#include "session/session.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace audit {

void 证明已打印(const session::Session &session, int X, int Y, int O, const QString &pdfFile)
{
    记下(session.经手方(), 证明打印条目(session, X, Y, O, pdfFile));
}

// Only builds the entry, for callers that write it themselves; 证明已打印 builds and writes in one
// step. Certificate number and baby's name come from the current record.
store::AuditEntry 证明打印条目(const session::Session &session, int X, int Y, int O, const QString &pdfFile)
{
    const store::RecordRow &record = session.登记.当前记录();
    // Only 1 is logged as 横向; every other direction value counts as 纵向.
    return 条目(session.经手方(), 事件::打印出生证,
                {项(u"横坐标"_s, QString::number(X)), 项(u"纵坐标"_s, QString::number(Y)),
                 项(u"打印方向"_s, O == 1 ? u"横向"_s : u"纵向"_s),
                 项(u"输出到"_s, pdfFile.isEmpty() ? u"打印机"_s : u"PDF文件 "_s + QDir::toNativeSeparators(pdfFile))},
                record.text(u"出生证编号"_s), record.text(u"新生儿姓名"_s));
}

namespace {

// Where a report went: an exported file by its name; a print to a printer,
// or to the PDF file the print dialog was told to print to.
QString 去处(bool exported, const QString &file)
{
    if (exported)
        return QDir::toNativeSeparators(file);
    // A print without a file is logged as 打印机, one with a file as PDF文件 followed by its path.
    return file.isEmpty() ? u"打印机"_s : u"PDF文件 "_s + QDir::toNativeSeparators(file);
}

} // namespace

void 报表已输出(const session::Session &session, bool exported, const QString &file, int pages)
{
    // Exporting and printing are separate events, so the viewer can filter them apart; the details
    // are the same for both.
    记下(session.经手方(), exported ? 事件::导出报表 : 事件::打印报表,
         {项(u"范围"_s, session.登记.记录范围()), 项(u"记录数"_s, QString::number(session.登记.记录数())),
          项(u"页数"_s, QString::number(pages)), 项(u"输出到"_s, 去处(exported, file))});
}

// Takes its facts from the caller and not from the register, so the title identifies the table and
// no range or record count is logged.
void 表格已输出(const session::Session &session, const QString &title, bool exported, const QString &file, int pages)
{
    记下(session.经手方(), exported ? 事件::导出报表 : 事件::打印报表,
         {项(u"报表"_s, title), 项(u"页数"_s, QString::number(pages)), 项(u"输出到"_s, 去处(exported, file))});
}

} // namespace audit
