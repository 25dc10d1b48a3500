#pragma once

#include "store/field_def.h"

#include <QString>

namespace store {

class RecordEngine;

// Users files of the older layout hold every field as text(8), too narrow for
// a password hash; they are rebuilt with the wide fields the first time they open.
bool needsWidening(const FieldList &fields);

// The users file at path is open. Copies its records into a new file with the
// wide fields and swaps that in for it, then opens it again. On failure the
// original file is left as it was, open.
bool widenUsersFile(RecordEngine &engine, const QString &path, QString *error);

// The users file of that alias is open. Replaces every password and hint answer
// still held as plain text (an older users file) by its hash, all users in one
// transaction; comparing at login is unchanged, as a hash matches its text.
// On failure nothing is written and *error says why. The cursor stays put.
bool hashPlainSecrets(RecordEngine &engine, const QString &alias, QString *error);

} // namespace store
