#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QFileDialog>
#include <QString>

#include <memory>

class QWidget;

namespace platform {

// Qt's own file dialog as the program shows it, built but not yet run: its
// sizes and dates in the program's Chinese ("12.1 kB", "512 字节",
// "2026/12/13 14:00") rather than the system locale's "12.06 KiB" and
// "13 Dec 2026", which Qt's file list would use on a machine set to
// English or C. Qt's dialog everywhere, so every word of it is the
// program's translation. For the seam (QtFileDialogs) and for looking at.
enum class 文件对话框用途 { 打开, 保存, 文件夹 };
std::unique_ptr<QFileDialog> 中文文件对话框(文件对话框用途 use, QWidget *parent, const QString &caption,
                                            const QString &directory, const QString &filter = {});

} // namespace platform

#endif // Q_MOC_RUN
