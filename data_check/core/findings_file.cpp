/*
 * Turns a list of findings into a spreadsheet through the shared table writer, and suggests a
 * dated name for it. The headings and the row values are listed separately and must keep the same
 * order.
 */
#include "data_check/core/findings_file.h"

#include "export/core/table_export.h"

using namespace Qt::StringLiterals;

namespace data_check {

bool 写入发现(const QList<发现> &findings, const QString &path, QString *error)
{
    exporting::TableOptions options;
    options.sheetName = u"数据检查"_s;
    options.title = u"数据检查结果"_s;
    options.expectedRows = findings.size();
    exporting::TableWriter writer(path, exporting::formatOfPath(path),
                                  {u"记录号"_s, u"出生证编号"_s, u"新生儿姓名"_s, u"字段"_s, u"问题"_s}, options);
    // A refused row only ends the loop: finish() still runs, and its result decides success.
    for (const 发现 &f : findings)
        if (!writer.addRow(QVariantList{f.记录号, f.出生证编号, f.新生儿姓名, f.字段, f.说明}))
            break;
    if (writer.finish() == exporting::ExportResult::Written)
        return true;
    *error = writer.errorString();
    return false;
}

QString 默认文件名(const QDate &date)
{
    return u"数据检查-%1.xlsx"_s.arg(date.toString(u"yyyy-MM-dd"_s));
}

} // namespace data_check
