/*
 * Maps the two parents' field names to their numbers and writes that map over the register's first
 * record.
 */
#include "real_identity_numbers.h"

#include "session/session.h"
#include "store/aliases.h"
#include "store/record_engine.h"

using namespace Qt::StringLiterals;

namespace testing_support {

QVariantMap realIdentityNumbers()
{
    return {{u"母亲身份证号"_s, 母亲真实身份证号}, {u"父亲身份证号"_s, 父亲真实身份证号}};
}

QString giveFirstRecordRealIdentityNumbers(session::Session &session)
{
    store::RecordHandle sj = session.engine.file(store::别名::sj);
    const int recordNumber = sj.recordNumber();
    sj.first();
    const bool written = sj.write(realIdentityNumbers());
    // Runs after a failed write too, so the cursor goes back in either case.
    sj.moveTo(recordNumber);
    return written ? QString() : u"the first record kept its identity numbers: "_s + sj.lastError();
}

} // namespace testing_support
