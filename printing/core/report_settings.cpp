#include "printing/core/report_settings.h"

#include "store/aliases.h"
#include "store/record_engine.h"

using namespace Qt::StringLiterals;

namespace printing {

报表设置 报表设置::读取(const store::RecordEngine &records)
{
    const store::ConstRecordHandle id = records.file(store::别名::id);
    报表设置 settings;
    settings.标题 = id.readText(u"标题"_s);
    settings.标题字号 = id.readInteger(u"标题字号"_s);
    settings.单位 = id.readText(u"单位"_s);
    settings.单位字号 = id.readInteger(u"单位字号"_s);
    settings.标题字体 = id.readText(u"标题字体"_s);
    settings.单位字体 = id.readText(u"单位字体"_s);
    settings.报表字体 = id.readText(u"报表字体"_s);
    settings.报表字号 = id.readInteger(u"报表字号"_s);
    return settings;
}

} // namespace printing
