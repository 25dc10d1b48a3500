/*
 * Decodes zstd frames and accepts only those that declare their size and carry a checksum, or,
 * when streaming, those that yield exactly the expected number of bytes. declaredSize() reads the
 * header alone, and the in-memory decompress() relies on it to bound the result before allocating.
 * The streaming form takes the size from its caller and writes as it decodes, so on any result but
 * Ok the sink may hold part of the content.
 */
#include "maintenance/core/zstd_decompressor.h"

#include "maintenance/core/folder_sync.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <zstd.h>

#include <limits>
#include <vector>

namespace maintenance::archive {

namespace {

void freeContext(ZSTD_DCtx *context)
{
    ZSTD_freeDCtx(context);
}

constexpr quint32 frameMagic = 0xFD2FB528;

} // namespace

Decompressor::Decompressor() : m_context(ZSTD_createDCtx(), freeContext)
{
}

Decompressor::~Decompressor() = default;

qint64 Decompressor::declaredSize(const QByteArray &frameStart)
{
    // Five bytes cover the magic number, stored as 28 B5 2F FD, and the descriptor after it.
    if (frameStart.size() < 5 || qFromLittleEndian<quint32>(frameStart.constData()) != frameMagic)
        return -1;
    // Frame header descriptor, bit 2: the frame ends with a content checksum.
    const auto descriptor = static_cast<unsigned char>(frameStart.at(4));
    if ((descriptor & 0x04) == 0)
        return -1;
    const unsigned long long size = ZSTD_getFrameContentSize(frameStart.constData(), size_t(frameStart.size()));
    // A size beyond qint64 would turn negative in the cast below.
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
        size > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
        return -1;
    return qint64(size);
}

bool Decompressor::decompress(const QByteArray &frame, qint64 maxSize, QByteArray *content)
{
    const qint64 size = declaredSize(frame.left(headerBytesNeeded));
    // Tested before the buffer is allocated, so a header claiming a huge size costs no memory.
    if (size < 0 || size > maxSize || !m_context)
        return false;
    // The bytes must be exactly one frame: ZSTD_decompressDCtx() would also decode further frames
    // appended to it. An error code differs from the size too and ends here.
    if (ZSTD_findFrameCompressedSize(frame.constData(), size_t(frame.size())) != size_t(frame.size()))
        return false;
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    ZSTD_DCtx_reset(m_context.get(), ZSTD_reset_session_and_parameters);
    const size_t got =
        ZSTD_decompressDCtx(m_context.get(), out.data(), size_t(out.size()), frame.constData(), size_t(frame.size()));
    if (ZSTD_isError(got) || got != size_t(size))
        return false;
    *content = out;
    return true;
}

Decompressor::Result Decompressor::decompress(QIODevice &source, qint64 length, qint64 expectedSize, QIODevice &sink,
                                              const 保持响应 &respond)
{
    if (!m_context)
        return Result::Damaged;
    ZSTD_DCtx_reset(m_context.get(), ZSTD_reset_session_and_parameters);
    constexpr qint64 chunk = qint64(1) << 20;
    std::vector<char> in(size_t(std::min(std::max<qint64>(length, 1), chunk)));
    std::vector<char> out(ZSTD_DStreamOutSize());
    qint64 left = length;
    qint64 produced = 0;
    // A file's bytes go on their way to the disk while the rest is decoded.
    constexpr qint64 writebackStep = qint64(8) << 20;
    // Null for a sink that is no file, which turns the early write-out off. Offsets count from 0,
    // so a file must be written from its start.
    auto *file = m_writeback ? qobject_cast<QFileDevice *>(&sink) : nullptr;
    qint64 handedOver = 0;
    // Anything but 0 means the frame is not finished; with a length of 0 the loop is skipped and
    // the result is Damaged.
    size_t status = 1;
    while (left > 0) {
        const qint64 wanted = std::min<qint64>(left, qint64(in.size()));
        if (source.read(in.data(), wanted) != wanted)
            return Result::Damaged;
        left -= wanted;
        ZSTD_inBuffer input{in.data(), size_t(wanted), 0};
        bool outputFull = false;
        for (;;) {
            // A full output buffer may mean that the decoder holds more although the input is used
            // up, so it is called again without new input until the buffer is not filled or the
            // frame ends.
            const bool pendingOutput = outputFull && status != 0;
            if (input.pos == input.size && !pendingOutput)
                break;
            // A finished frame with item bytes left over is not what we wrote.
            if (status == 0)
                return Result::Damaged;
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            status = ZSTD_decompressStream(m_context.get(), &output, &input);
            if (ZSTD_isError(status))
                return Result::Damaged;
            produced += qint64(output.pos);
            // Checked before the write, so the sink never gets more than expectedSize bytes.
            if (produced > expectedSize)
                return Result::Damaged;
            if (output.pos > 0 && sink.write(out.data(), qint64(output.pos)) != qint64(output.pos))
                return Result::WriteFailed;
            outputFull = output.pos == output.size;
            // A file of 20 MiB is handed over in two parts of about 8 MiB; the rest is not started
            // here.
            if (file && produced - handedOver >= writebackStep) {
                startWriteback(*file, handedOver, produced - handedOver);
                handedOver = produced;
            }
        }
        respond.进度(expectedSize > 0 ? double(produced) / double(expectedSize) : 1.0);
    }
    // Status 0 means the frame was decoded to its end and its checksum matched; the count catches
    // a frame that is sound but shorter than expected.
    return status == 0 && produced == expectedSize ? Result::Ok : Result::Damaged;
}

} // namespace maintenance::archive
