#pragma once

#include "store/field_def.h"

#include <QString>

namespace store {

class RecordEngine;

// Users files of the older layout hold every field as text(8), too narrow for
// a password hash; they are rebuilt with the wide fields the first time they open.
bool needsWidening(const FieldList &fields);

// The users file at path is open and current. Copies its records into a new
// file with the wide fields and swaps that in for it, then opens it again.
// On failure the original file is left as it was, open and current.
bool widenUsersFile(RecordEngine &engine, const QString &path, QString *error);

} // namespace store
