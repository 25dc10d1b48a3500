#include "platform/file_dialog_qt.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace platform {

namespace {

// The size column as a Chinese desktop writes it; every other column as
// the file list gives it.
class 中文大小 final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int sizeColumn = 1;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != sizeColumn || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale(QLocale::Chinese, QLocale::China)
            .formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    }
};

} // namespace

std::unique_ptr<QFileDialog> 中文文件对话框(文件对话框用途 use, QWidget *parent, const QString &caption,
                                            const QString &directory, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, directory, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    switch (use) {
    case 文件对话框用途::打开:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case 文件对话框用途::保存:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case 文件对话框用途::文件夹:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    dialog->setProxyModel(new 中文大小(dialog.get()));
    return dialog;
}

} // namespace platform
