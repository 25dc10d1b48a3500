#pragma once

#include "store/sqlite_statement.h"

#include <QtGlobal>

#include <memory>
#include <vector>

struct sqlite3;

class QObject;

namespace store {

// The ids of a record file's records in file order (ascending), learnt from
// the file a window at a time and only as far as someone needs them: opening
// a register of a million records reads one window, and a record number near
// the start costs no more than in a small file. Asking for the count or the
// last record learns the rest. While an event loop runs, the rest is also
// learnt in short idle steps, so by the time anyone asks (after the login,
// say) the count is usually known already.
//
// Record numbers are positions here: record n is index n - 1.
class RecordIds
{
public:
    RecordIds();
    ~RecordIds();
    RecordIds(const RecordIds &) = delete;
    RecordIds &operator=(const RecordIds &) = delete;

    // Starts learning the file behind db: its first window now (false, with
    // SQLite's code in *step, when that cannot be read), the rest later.
    bool start(sqlite3 *db, int *step);

    // Whether there is a record at index, learning up to it when needed.
    bool has(size_t index) const { return index < m_ids.size() || (!m_complete && learnUntil(index)); }
    // The id at index; has(index) must be true.
    qint64 operator[](size_t index) const
    {
        has(index);
        return m_ids[index];
    }
    size_t size() const
    {
        learnAll();
        return m_ids.size();
    }
    bool empty() const { return !has(0); }
    // Index of the record with that id, or -1 when there is none.
    qsizetype indexOf(qint64 id) const;

    // All ids, learnt to the end, for changes: an id the file has already
    // committed is not added twice, so a change may be recorded here after
    // the walk has seen it.
    std::vector<qint64> &all()
    {
        learnAll();
        return m_ids;
    }
    void append(qint64 id);

    bool complete() const { return m_complete; }
    // One idle step: the next few windows. True once everything is known.
    bool learnAhead() const;

private:
    bool learnWindow() const; // false at the end or on a failure
    bool learnUntil(size_t index) const;
    void learnAll() const;
    void scheduleIdleSteps();

    mutable SqliteStatement m_window;
    mutable std::vector<qint64> m_ids;
    mutable bool m_complete = false;
    // Owns the idle steps' timers: they end with it.
    std::unique_ptr<QObject> m_idle;
};

} // namespace store
