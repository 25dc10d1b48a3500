/*
 * Resolves data file names against the root this context holds.
 */
#include "app/app_context.h"

#include "store/data_files.h"

namespace app {

QString AppContext::dataFile(const QString &name) const
{
    return store::dataFile(root, name);
}

} // namespace app
