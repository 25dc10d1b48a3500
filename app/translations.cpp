#include "app/translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Words of Qt's file dialog that its Chinese catalogue leaves English: the
// kind of each entry ("Folder", "txt File").
class 补充译文 : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> words{
            {"Folder", u"文件夹"_s}, {"File", u"文件"_s},      {"%1 File", u"%1 文件"_s},   {"Drive", u"驱动器"_s},
            {"Unknown", u"未知"_s},  {"Alias", u"快捷方式"_s}, {"Shortcut", u"快捷方式"_s},
        };
        return words.value(QByteArray(sourceText));
    }
};

} // namespace

bool 载入中文界面翻译()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    const QString name = u"qtbase_zh_CN"_s;
    // Installed once: a second catalogue would only be searched in vain.
    if (application->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto *extra = new 补充译文(application);
    extra->setObjectName(u"补充译文"_s);
    QCoreApplication::installTranslator(extra);
    auto *translator = new QTranslator(application);
    translator->setObjectName(name);
    // Fixed to Chinese, not the system locale: a ward machine set to English
    // or C still runs a program whose every other word is Chinese.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace app
