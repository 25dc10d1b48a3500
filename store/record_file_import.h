#pragma once

#include "store/field_def.h"

#include <QString>

#include <functional>
#include <memory>

// Taking in a record file from elsewhere (a backup of another workstation)
// by value: its records are read and copied, its file never put to use.
namespace store {
class RecordFeed;
class SqliteDatabase;
}

namespace store::kx {

// Copies the records of the record file at source into a new record file at
// target that is built here with its own schema for these fields; ids,
// order, source links and the source path are kept. The source is opened
// only to be read, as data: it must have exactly the tables and columns the
// fields make (no view, trigger or index of its own; an audit outbox, the
// trail's head and the look-up indexes in the program's shape may stand
// beside them, and the copy has none of them: the outbox and the head are
// never read, an index is made again at the first look-up), the same field
// table, and only values the program reads and shows as they are: a value
// another tool wrote that the engine itself would not (a logical 2, a date
// without its time, a text too wide for its field or with a character GBK
// lacks) is copied as it is, as the program opens it; the data check names
// it. The
// reading stops after a bound of work in proportion to the file's size.
// target may be source itself, which the copy then replaces; any other file
// at target is replaced too, and only once the copy is complete. Empty on
// success, else what is wrong, for the clerk. progress is called now and
// then during a long copy with how far it has come, 0 to 1 (estimated from
// the bytes read); it may be empty.
using Progress = std::function<void(double done)>;
enum class Copy {
    Durable, // on the disk before the call returns, as a file that is kept
    Scratch, // read once and removed again: no syncs
};
QString copyFromElsewhere(const QString &source, const QString &target, const FieldList &fields, Copy kind,
                          const Progress &progress = {});

// Appends the records of the record file at source, read and checked as
// copyFromElsewhere reads them but taking only the values the engine itself
// writes to each field, to the record file at target, which has
// these fields and which no connection may hold open meanwhile: new ids, no
// source links, all in one transaction or none. The source is read once.
QString appendFromElsewhere(const QString &source, const QString &target, const FieldList &fields,
                            const Progress &progress = {}, qint64 *appended = nullptr);

// Other files changed together with the append, in its one transaction:
// attach runs on the target's connection before the transaction begins
// (SQLite attaches no file inside one), write once the records are in, the
// source still attached as kx_source. Either returns why not, and then
// nothing of the append or of theirs is written.
struct JoinedChange
{
    std::function<QString(SqliteDatabase &db)> attach;
    std::function<QString(SqliteDatabase &db, qint64 appended)> write;
};
QString appendFromElsewhere(const QString &source, const QString &target, const FieldList &fields,
                            const JoinedChange &joined, const Progress &progress = {}, qint64 *appended = nullptr);

// The records of the record file at source, read and checked as
// copyFromElsewhere reads them (the schema, the field table, every value
// one the engine would write to each field), for a store to append: null
// with why in error when the file is refused before its first record; a
// value refused later stops the feed, which says which record.
std::unique_ptr<RecordFeed> readFromElsewhere(const QString &source, const FieldList &fields, QString *error);

// Whether the file starts the way every SQLite database does.
bool looksLikeDatabase(const QString &path);

} // namespace store::kx
