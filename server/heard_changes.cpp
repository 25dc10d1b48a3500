/*
 * Keeps each id in at most one set: the latest announcement wins.
 */
#include "server/heard_changes.h"

namespace server {

void HeardChanges::there(qint64 id)
{
    m_absent.remove(id);
    m_present.insert(id);
}

void HeardChanges::gone(qint64 id)
{
    m_present.remove(id);
    m_absent.insert(id);
}

} // namespace server
