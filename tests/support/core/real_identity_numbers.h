#pragma once

#include <QString>
#include <QVariantMap>

namespace session {
class Session;
}

namespace testing_support {

// Identity numbers that agree with the demonstration record: its parents were
// 28 and 26 when its child was born on 2003-12-13. The record's own numbers
// are made up, so every save or print of it would stop at the data check's
// question; fixtures give their records these instead.
inline const QString 母亲真实身份证号 = QStringLiteral("110105197506150028"); // born 1975-06-15
inline const QString 父亲真实身份证号 = QStringLiteral("110105197703020011"); // born 1977-03-02

QVariantMap realIdentityNumbers();

// Puts them into the first-run record of the register; empty when written,
// else why not. The register's cursor stays where it was.
QString giveFirstRecordRealIdentityNumbers(session::Session &session);

} // namespace testing_support
