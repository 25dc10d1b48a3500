#include "store/record_ids.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// A window is a few hundred pages of a register: a millisecond or two.
constexpr int windowRows = 4096;
// An idle step stays well below what a typing clerk would notice.
constexpr int windowsPerIdleStep = 4;

} // namespace

RecordIds::RecordIds() = default;
RecordIds::~RecordIds() = default;

bool RecordIds::start(sqlite3 *db, int *step)
{
    m_window = SqliteStatement(db, u"SELECT kx_id FROM kx_records WHERE kx_id > ?1 ORDER BY kx_id LIMIT ?2"_s, true);
    if (!m_window.isValid()) {
        *step = m_window.prepareResult();
        return false;
    }
    // The first window is read now, so a file whose records cannot be read
    // at all does not open.
    m_window.bindInt64(1, std::numeric_limits<qint64>::min());
    m_window.bindInt64(2, windowRows);
    int rc = SQLITE_OK;
    while ((rc = m_window.step()) == SQLITE_ROW)
        m_ids.push_back(m_window.columnInt64(0));
    m_window.reset();
    if (rc != SQLITE_DONE) {
        *step = rc;
        return false;
    }
    m_complete = m_ids.size() < size_t(windowRows);
    if (!m_complete)
        scheduleIdleSteps();
    return true;
}

bool RecordIds::learnWindow() const
{
    if (m_complete)
        return false;
    m_window.bindInt64(1, m_ids.empty() ? std::numeric_limits<qint64>::min() : m_ids.back());
    m_window.bindInt64(2, windowRows);
    size_t learnt = 0;
    int rc = SQLITE_OK;
    while ((rc = m_window.step()) == SQLITE_ROW) {
        m_ids.push_back(m_window.columnInt64(0));
        ++learnt;
    }
    m_window.reset();
    // A failed read ends the walk where it stands: the records past it read
    // as absent, as they would for a scan that stops there.
    if (rc != SQLITE_DONE || learnt < size_t(windowRows))
        m_complete = true;
    return !m_complete;
}

bool RecordIds::learnUntil(size_t index) const
{
    while (index >= m_ids.size() && learnWindow()) {
    }
    return index < m_ids.size();
}

void RecordIds::learnAll() const
{
    while (learnWindow()) {
    }
}

bool RecordIds::learnAhead() const
{
    for (int i = 0; i < windowsPerIdleStep && learnWindow(); ++i) {
    }
    return m_complete;
}

qsizetype RecordIds::indexOf(qint64 id) const
{
    while (!m_complete && (m_ids.empty() || m_ids.back() < id))
        learnWindow();
    const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return found != m_ids.end() && *found == id ? found - m_ids.begin() : -1;
}

void RecordIds::append(qint64 id)
{
    learnAll();
    if (m_ids.empty() || m_ids.back() < id)
        m_ids.push_back(id);
}

void RecordIds::scheduleIdleSteps()
{
    if (!QCoreApplication::instance())
        return;
    if (!m_idle)
        m_idle = std::make_unique<QObject>();
    QTimer::singleShot(0, m_idle.get(), [this] {
        if (!learnAhead())
            scheduleIdleSteps();
    });
}

} // namespace store
