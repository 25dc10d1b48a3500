#include "maintenance/core/failure_texts.h"

using namespace Qt::StringLiterals;

namespace maintenance {

QString 大写路径(const QString &path)
{
    QString upper = path;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

QString 创建文件夹失败(const QString &folder)
{
    return u"创建文件夹"_s + 大写路径(folder) + u"失败！"_s;
}

QString 创建文件失败(const QString &file)
{
    return u"创建文件"_s + 大写路径(file) + u"失败！"_s;
}

QString 写出文件失败(const QString &file)
{
    return u"写出文件"_s + 大写路径(file) + u"失败！"_s;
}

QString 读取文件失败(const QString &file)
{
    return u"读取文件"_s + 大写路径(file) + u"失败！"_s;
}

} // namespace maintenance
