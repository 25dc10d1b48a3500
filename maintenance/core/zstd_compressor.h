#pragma once

#include "maintenance/core/work_feedback.h"

#include <QByteArray>

#include <memory>

class QIODevice;
struct ZSTD_CCtx_s;

namespace maintenance::archive {

// Writes zstd frames that carry their content size and a content checksum,
// which is what the archive reader relies on to detect damage.
class Compressor
{
public:
    enum class Result { Ok, ReadFailed, WriteFailed };

    Compressor();
    ~Compressor();
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;

    bool isValid() const { return m_context != nullptr; }

    // One frame holding the bytes; empty on failure.
    QByteArray compress(const QByteArray &bytes);

    // Reads `size` bytes from source and writes one frame to sink, without
    // holding the file in memory. *written receives the frame's length.
    Result compress(QIODevice &source, qint64 size, QIODevice &sink, qint64 *written, const 保持响应 &respond);

private:
    bool start(qint64 size);

    std::unique_ptr<ZSTD_CCtx_s, void (*)(ZSTD_CCtx_s *)> m_context;
};

} // namespace maintenance::archive
