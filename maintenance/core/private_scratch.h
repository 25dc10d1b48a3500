#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace maintenance {

// A scratch folder of its own beside data, for work that passes the whole
// register through the disk (an export, a decrypted archive, a read-back):
// the owner's alone, never a link, removed when it goes, and by the next
// start after a crash (清除合并残留 knows its pattern). On the data's own
// disk, so no plain copy lands on the medium an archive is carried on.
// Null, with why set, when none can be made.
std::unique_ptr<QTemporaryDir> 私有临时文件夹(const QString &root, QString *why);
// The same with a data folder made inside it, whose path goes to *data: where
// a register read out of a server is laid as a data folder would hold it.
std::unique_ptr<QTemporaryDir> 私有临时数据文件夹(const QString &root, QString *data, QString *why);

} // namespace maintenance
