/*
 * Reads offsets and orientation afresh on each call and caches nothing, so a saved change reaches
 * the next print. Offsets are stored as text and converted by 偏移量.
 */
#include "printing/core/certificate_print_settings.h"

#include "printing/core/print_offset.h"
#include "store/aliases.h"
#include "store/record_engine.h"

namespace printing {

CertificatePrintSettings 读证明打印设置(const store::RecordEngine &engine)
{
    const store::ConstRecordHandle settingsFile = engine.file(store::别名::id);
    CertificatePrintSettings settings;
    settings.X = 偏移量(settingsFile.readText(设置字段::横坐标));
    settings.Y = 偏移量(settingsFile.readText(设置字段::纵坐标));
    settings.O = settingsFile.readInteger(设置字段::yy);
    return settings;
}

} // namespace printing
