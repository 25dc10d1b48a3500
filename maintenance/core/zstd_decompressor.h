#pragma once

#include "maintenance/core/work_feedback.h"

#include <QByteArray>

#include <memory>

class QIODevice;
struct ZSTD_DCtx_s;

namespace maintenance::archive {

// Reads the frames the Compressor writes and nothing looser: one frame per
// item, with its content size and checksum, ending exactly where the item ends.
class Decompressor
{
public:
    enum class Result { Ok, Damaged, WriteFailed };

    Decompressor();
    ~Decompressor();
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    bool isValid() const { return m_context != nullptr; }

    // The content size the frame header declares; -1 when the bytes do not
    // begin such a frame or lack the size or the checksum.
    static qint64 declaredSize(const QByteArray &frameStart);
    static constexpr int headerBytesNeeded = 18;

    // A whole small frame; false when damaged or larger than maxSize.
    bool decompress(const QByteArray &frame, qint64 maxSize, QByteArray *content);

    // Streams `length` frame bytes from source into sink; Damaged when the
    // frame does not decode to exactly expectedSize bytes with a good checksum.
    // respond hears how much of the content is out.
    Result decompress(QIODevice &source, qint64 length, qint64 expectedSize, QIODevice &sink, const 保持响应 &respond);

    // Whether a file's bytes are sent on their way to the disk while the rest
    // is decoded: worth it only for a file that is synced afterwards.
    void setWriteback(bool writeback) { m_writeback = writeback; }

private:
    bool m_writeback = true;
    std::unique_ptr<ZSTD_DCtx_s, void (*)(ZSTD_DCtx_s *)> m_context;
};

} // namespace maintenance::archive
