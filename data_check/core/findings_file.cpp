#include "data_check/core/findings_file.h"

#include "export/core/csv_export.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace data_check {

bool 写入发现(const QList<发现> &findings, const QString &path, QString *error)
{
    const auto refuse = [&](const QString &reason) {
        *error = u"无法导出到“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << exporting::csvField(field);
        return (quoted.join(u',') + u"\r\n"_s).toUtf8();
    };
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    bytes += line({u"记录号"_s, u"出生证编号"_s, u"新生儿姓名"_s, u"字段"_s, u"问题"_s});
    for (const 发现 &f : findings)
        bytes += line({QString::number(f.记录号), f.出生证编号, f.新生儿姓名, f.字段, f.说明});
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return refuse(out.errorString());
    if (out.write(bytes) != bytes.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return refuse(reason);
    }
    if (!out.commit())
        return refuse(out.errorString());
    return true;
}

QString 默认文件名(const QDate &date)
{
    return u"数据检查-%1.csv"_s.arg(date.toString(u"yyyy-MM-dd"_s));
}

} // namespace data_check
