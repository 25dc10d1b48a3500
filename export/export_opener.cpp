#include "export/export_opener.h"

#include "export/core/csv_export.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace exporting {

void 导出记录(session::Session &session, QWidget *parent)
{
    platform::Platform &seams = session.platform;
    const session::Register &登记 = session.登记;
    // The caption says which records go, so a clerk in a query result does
    // not take the file for the whole register.
    const QString caption = 登记.查询模式() ? u"导出查询结果（%1）"_s.arg(登记.记录范围()) : u"导出全部记录"_s;
    const QString suggested = QDir(session.root).absoluteFilePath(默认文件名(seams.clock.now().date()));
    QString path = seams.files.saveFileName(parent, caption, suggested, u"CSV文件 (*.csv)"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".csv"_s;

    int count = 0;
    QString error;
    if (!exportCsv(登记.显示文件(), path, &count, &error)) {
        seams.messages.tell(parent, error, u"错误"_s, platform::Icon::Error);
        return;
    }
    seams.messages.tell(parent, u"已导出%1条记录到“%2”。"_s.arg(count).arg(QDir::toNativeSeparators(path)),
                        u"导出完成"_s, platform::Icon::Information);
}

} // namespace exporting
