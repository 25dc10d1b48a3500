#pragma once

#include <functional>

#include "maintenance/core/readable_archive.h"
#include "maintenance/core/work_feedback.h"

#include <QString>

namespace store {
class RecordEngine;
}

namespace maintenance {

struct 合并结果
{
    bool 成功 = false;
    bool 解包失败 = false; // the archive could not be read or unpacked
    QString 原因;          // why it failed, for the clerk
    int 合并记录数 = 0;
    bool 已放弃 = false; // the clerk said No to appending records already here
};

// Asked before anything is written when `already` of the archive's `total`
// records are, value for value, records of the register: merging appends them
// a second time. True goes on.
using 重复确认 = std::function<bool(int already, int total)>;

// Where the register is kept: its record file in the data folder, or on a
// database server, which appends the archive's records itself.
enum class 登记册所在 { 数据文件夹, 服务器 };

// Runs step on the thread the engine belongs to and returns when it is done,
// for a merge running on a thread of its own: the engine's own steps (what
// it has open, closing and opening the register) and the clerk's question go
// there, the reading, checking and appending stay aside. Empty: all here.
using 引擎线程 = std::function<void(const std::function<void()> &step)>;

// Appends every certificate record of an archive's register to the open
// register sj, which is left the current file: all records in one
// transaction or none. Only the archive's register and its blank-form ledger
// are decoded, into a scratch folder of its own beside data (the owner's
// alone) that is removed on every way out, after the leftovers of a merge cut
// short; nothing else of the archive (template, settings, users) reaches
// data. The ledger's rows join the register's transaction (see
// ledger::台账合并): a form it would make issued twice refuses the whole
// merge, naming the serials; on a server the ledger's rows join the server
// transaction of the records, refused alike. The archive's register is
// read once, as data: refused unless its schema is word for word the
// program's own, and every value checked as the engine checks a write on its
// way into the register, which the engine lets go of meanwhile and opens
// again. Records already present are not looked for, so merging an archive
// twice adds its records twice. respond hears how far the merge has come.
// An encrypted archive is decrypted with the passphrase ask gives, into the
// private scratch; a wrong passphrase or damage counts as an unreadable archive.
// The register is read and appended to on connections of the merge's own
// (its store's reopener), so the merge may run on another thread than the
// engine's when onEngine is given; a server register then learns the ids it
// added through onEngine.
合并结果 合并数据(store::RecordEngine &engine, const QString &root, const QString &archivePath,
                  const 保持响应 &respond = {}, const 口令来源 &ask = {}, const 重复确认 &confirmRepeats = {},
                  登记册所在 where = 登记册所在::数据文件夹, const 引擎线程 &onEngine = {});

// For start-up: removes the scratch folders a merge cut short by a crash or
// power cut left beside data (an archive's whole data, users included).
void 清除合并残留(const QString &root);

} // namespace maintenance
