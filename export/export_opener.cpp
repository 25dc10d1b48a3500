#include "export/export_opener.h"

#include "export/core/record_export.h"
#include "export/export_progress.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace exporting {

void 导出记录(session::Session &session, QWidget *parent)
{
    platform::Platform &seams = session.platform;
    const session::Register &登记 = session.登记;
    // The caption says which records go, so a clerk in a query result does
    // not take the file for the whole register.
    const QString condition = 登记.查询模式() ? 登记.记录范围() : QString();
    const QString caption = 登记.查询模式() ? u"导出查询结果（%1）"_s.arg(condition) : u"导出全部记录"_s;
    const QString suggested = QDir(session.root).absoluteFilePath(默认文件名(seams.clock.now().date()));
    QString path = seams.files.saveFileName(parent, caption, suggested, u"XLSX文件 (*.xlsx);;CSV文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    // The dialog does not say which filter was chosen: the suffix decides,
    // and a name without one gets the first filter's.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".xlsx"_s;

    RecordExport what;
    what.path = path;
    what.format = formatOfPath(path);
    what.queryCondition = condition;
    const QString shownPath = QDir::toNativeSeparators(path);
    auto progress = std::make_unique<ExportProgress>(parent, u"正在导出到“%1”…"_s.arg(shownPath));
    what.progress = [&progress](int percent) { return progress->update(percent); };

    int count = 0;
    QString error;
    const ExportResult result = exportRecords(session.engine.file(登记.显示文件别名()), what, &count, &error);
    // The result is told once the progress has gone, not under it.
    progress.reset();
    switch (result) {
    case ExportResult::Written:
        seams.messages.tell(parent, u"已导出%1条记录到“%2”。"_s.arg(count).arg(shownPath), u"导出完成"_s,
                            platform::Icon::Information);
        break;
    case ExportResult::Cancelled:
        break;
    case ExportResult::Failed:
        seams.messages.tell(parent, error, u"错误"_s, platform::Icon::Error);
        break;
    }
}

} // namespace exporting
