#include "session/register_link.h"

#include "session/aliases.h"
#include "store/record_engine.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace session {

bool 选择登记记录(store::RecordEngine &engine, const QString &shownAlias)
{
    const QString &registerAlias = 别名::sj;
    if (!engine.select(shownAlias))
        return false;
    // A second query condition copies from the first result, so the way back
    // may take two steps; the bound only guards against a damaged link.
    QString alias = shownAlias;
    for (int step = 0; alias != registerAlias; ++step) {
        const qint64 sourceId = engine.sourceRecordId();
        const QString source = QFileInfo(engine.sourcePath()).completeBaseName();
        if (step >= 4 || sourceId == 0 || source.isEmpty() || !engine.isOpen(source))
            return false;
        engine.select(source);
        const int recordNumber = engine.recordNumberOfId(sourceId);
        if (recordNumber == 0)
            return false;
        engine.moveTo(recordNumber);
        alias = source;
    }
    return true;
}

} // namespace session
