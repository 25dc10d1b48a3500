#pragma once

#include <QString>

namespace maintenance::archive {

// One file of an archive as the index found it; its content is decoded only
// when it is extracted.
struct Entry
{
    QString relativePath; // "/"-separated, checked to stay below its target
    qint64 frameOffset = 0;
    qint64 frameLength = 0;
    qint64 contentSize = 0; // as the frame declares; extraction holds it to that
};

} // namespace maintenance::archive
