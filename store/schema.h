#pragma once

#include "store/field_def.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace store::schema {

// The four standing record files, in the order start-up opens them.
QStringList standingFileNames(); // "sj.kx", "mr.kx", "id.kx", "yh.kx"
// The blank-form ledger beside them (ledger/core/ledger_file.h): not a
// record file, made only when the first batch is recorded, but its changes'
// audit entries wait in an outbox of its own as theirs do.
QString ledgerFileName(); // "zj.kx"

FieldList 证明字段(); // sj (also cx, cx1, sj1)
FieldList 模板字段(); // mr
FieldList 用户字段(); // yh
FieldList 设置字段(); // id
FieldList fieldsFor(const QString &fileName);

// First-run records, values in field order.
QVariantList 示范记录();
QVariantList 首次模板记录();
QVariantList 首次设置记录();
QList<QVariantList> 首次用户记录(const QString &初始密码); // passwords already hashed

} // namespace store::schema
