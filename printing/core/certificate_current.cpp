#include "printing/core/certificate_current.h"

#include "session/main_view.h"
#include "session/session.h"
#include "store/record_row.h"

using namespace Qt::StringLiterals;

namespace printing {

std::optional<CertificateValues> 当前证明值(const session::Session &session)
{
    const store::RecordRow &record = session.engine.currentRow();
    if (record.isEmpty())
        return std::nullopt;
    const QString 母亲身份证 =
        session.mainView ? session.mainView->编辑框文字(u"母亲身份证"_s) : record.text(u"母亲身份证号"_s);
    const QString 父亲身份证 =
        session.mainView ? session.mainView->编辑框文字(u"父亲身份证"_s) : record.text(u"父亲身份证号"_s);
    return CertificateValues::fromRecord(record, 母亲身份证, 父亲身份证);
}

} // namespace printing
