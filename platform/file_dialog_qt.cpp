/*
 * Builds Qt's file dialog for one of three uses and puts a proxy model between its file model and
 * its views. The proxy rewrites only the displayed text of two columns, taking the raw size and
 * date from the file model.
 */
#include "platform/file_dialog_qt.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace platform {

namespace {

// The size and date columns as a Chinese desktop writes them; every other
// column as the file list gives it.
class 中文大小 final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int sizeColumn = 1;
        constexpr int dateColumn = 3;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Other roles pass through unchanged, as does everything when the source is not a
        // QFileSystemModel.
        if (role != Qt::DisplayRole || !files || (index.column() != sizeColumn && index.column() != dateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == dateColumn)
            return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        // Traditional format divides by 1024 but writes kB: 12350 bytes are 12.06 units, shown
        // with one decimal as 12.1 kB.
        return chinese.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    }
};

} // namespace

std::unique_ptr<QFileDialog> 中文文件对话框(文件对话框用途 use, QWidget *parent, const QString &caption,
                                            const QString &directory, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, directory, filter);
    // A native dialog would ignore the proxy model set below.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    switch (use) {
    case 文件对话框用途::打开:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case 文件对话框用途::保存:
        // The file mode stays at its default, AnyFile, so a name that does not exist yet can be
        // entered.
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case 文件对话框用途::文件夹:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // The dialog is the proxy's parent and deletes it.
    dialog->setProxyModel(new 中文大小(dialog.get()));
    return dialog;
}

} // namespace platform
