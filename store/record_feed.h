#pragma once

#include <QString>
#include <QVariantList>

namespace store {

// Records handed to a store to append, one at a time, in order: a store
// takes them in whatever way suits it, and never learns where they came from.
class RecordFeed
{
public:
    virtual ~RecordFeed() = default;
    // The next record's values as typed, in the store's field order; false
    // at the end, or when the records could not be read (problem says why).
    virtual bool next(QVariantList *values) = 0;
    // Why the feed stopped early; empty when it came to its end.
    virtual QString problem() const = 0;
};

} // namespace store
