#pragma once

#include <QByteArray>

#include "store/field_def.h"
#include "store/record_engine.h"

#include <QString>

namespace store {
class SqliteDatabase;
}

// The on-disk layout of a record file: one SQLite database holding the field
// definitions, the records and a few facts about the file.
namespace store::kx {

inline constexpr qint32 applicationId = 0x58484B58; // "XHKX"
inline constexpr int formatVersion = 1;

inline constexpr const char *idColumn = "kx_id";
inline constexpr const char *sourceIdColumn = "kx_source_id";

QString quoteIdentifier(const QString &name);
// The field columns, quoted and comma separated, in field order.
QString columnList(const FieldList &fields);
// A new record: parameter 1 is its source link, the fields follow from 2.
QString insertSql(const FieldList &fields);

// Why these definitions cannot make a record file, empty when they can.
QString checkFields(const FieldList &fields);
// Text fields without a width get the default one.
FieldList normalised(const FieldList &fields);

// The fields a record file keeps an index for, so a record is found by its
// value without reading the others: the register's 出生证编号, which a save
// looks up every time. The index is on the value with the spaces at either
// end taken off, as the look-up compares it.
QStringList indexedFields();
// Makes the field's index when the file has none yet (a file made before it).
QString indexSql(const QString &field);
// The expression the index holds and the look-up compares.
QString indexedValue(const QString &field);

// Writes tables and header into an empty database, in one transaction.
bool initialise(SqliteDatabase &db, const FieldList &fields, const QString &sourcePath, QString *error);

// Checks the header and reads the field table. On failure returns false,
// with the kind of failure and SQLite's words (if any) in detail.
bool readHeader(SqliteDatabase &db, FieldList *fields, QString *sourcePath, RecordEngine::OpenFailure *failure,
                QString *detail);
RecordEngine::OpenFailure failureOf(int sqliteCode);
// The file's journal mode as SQLite names it ("delete", "wal", ...).
QByteArray journalMode(SqliteDatabase &db);
// Why a record file does not open, in words for the clerk.
QString openFailureText(RecordEngine::OpenFailure failure, const QString &detail);

} // namespace store::kx
