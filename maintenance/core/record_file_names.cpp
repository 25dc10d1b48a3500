/*
 * Joins the schema's standing names with three further ones, once, at the first call; later calls
 * share that list.
 */
#include "maintenance/core/record_file_names.h"

#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace maintenance {

const QStringList &记录文件名()
{
    static const QStringList names =
        store::schema::standingFileNames() + QStringList{u"cx.kx"_s, u"cx1.kx"_s, u"sj1.kx"_s};
    return names;
}

} // namespace maintenance
