#include "printing/core/certificate_current.h"

#include "session/session.h"
#include "store/record_row.h"

using namespace Qt::StringLiterals;

namespace printing {

std::optional<CertificateValues> 当前证明值(const session::Session &session)
{
    const store::RecordRow &record = session.登记.当前记录();
    if (record.isEmpty())
        return std::nullopt;
    // A pending change is settled before printing, so the stored numbers are
    // what the boxes show: one sheet never mixes typed and stored values.
    return CertificateValues::fromRecord(record, record.text(u"母亲身份证号"_s), record.text(u"父亲身份证号"_s));
}

} // namespace printing
