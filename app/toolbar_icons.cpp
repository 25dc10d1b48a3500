/*
 * Maps a toolbar caption to a picture. toolbarIcon looks the caption up in a fixed table that
 * pairs a desktop theme name with one of the style's standard pictures, and the second is used
 * when the theme has no icon of that name.
 */
#include "app/toolbar_icons.h"

#include <QHash>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace app {
namespace {

struct IconChoice
{
    QString themeName;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, IconChoice> &choices()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QHash<QString, IconChoice> table{
        {u"添加"_s, {u"document-new"_s, QStyle::SP_FileIcon}},
        {u"修改"_s, {u"document-edit"_s, QStyle::SP_FileDialogDetailedView}},
        {u"保存"_s, {u"document-save"_s, QStyle::SP_DialogSaveButton}},
        {u"还原"_s, {u"edit-undo"_s, QStyle::SP_DialogResetButton}},
        {u"删除"_s, {u"edit-delete"_s, QStyle::SP_TrashIcon}},
        {u"查询"_s, {u"edit-find"_s, QStyle::SP_FileDialogContentsView}},
        {u"首记录"_s, {u"go-first"_s, QStyle::SP_MediaSkipBackward}},
        {u"上一记录"_s, {u"go-previous"_s, QStyle::SP_ArrowLeft}},
        {u"下一记录"_s, {u"go-next"_s, QStyle::SP_ArrowRight}},
        {u"尾记录"_s, {u"go-last"_s, QStyle::SP_MediaSkipForward}},
        {u"打印"_s, {u"document-print"_s, QStyle::SP_ComputerIcon}},
        {u"报表打印预览"_s, {u"document-print-preview"_s, QStyle::SP_FileDialogListView}},
        {u"参数设置"_s, {u"document-properties"_s, QStyle::SP_FileDialogInfoView}},
        {u"报表设置"_s, {u"preferences-system"_s, QStyle::SP_DesktopIcon}},
        {u"用户设置"_s, {u"system-users"_s, QStyle::SP_DirHomeIcon}},
        {u"退出"_s, {u"application-exit"_s, QStyle::SP_DialogCloseButton}},
    };
    return table;
}

} // namespace

QIcon toolbarIcon(const QString &caption, QStyle *style)
{
    const auto it = choices().constFind(caption);
    // Captions must match a key exactly; an unknown one gives a null icon, so the button shows no
    // picture.
    if (it == choices().constEnd())
        return {};
    QIcon fallback = style->standardIcon(it->fallback);
    return QIcon::fromTheme(it->themeName, fallback);
}

} // namespace app
