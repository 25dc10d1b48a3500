/*
 * Compresses a byte array in one call, or a device chunk by chunk, each into a single zstd frame.
 * Both ways use the same context, which start() resets and configures first, so one object can
 * write many frames one after the other, but not two at once.
 */
#include "maintenance/core/zstd_compressor.h"

#include "maintenance/core/archive_layout.h"

#include <QIODevice>

#include <zstd.h>

#include <vector>

namespace maintenance::archive {

namespace {

void freeContext(ZSTD_CCtx *context)
{
    ZSTD_freeCCtx(context);
}

} // namespace

Compressor::Compressor() : m_context(ZSTD_createCCtx(), freeContext)
{
}

Compressor::~Compressor() = default;

bool Compressor::start(qint64 size)
{
    ZSTD_CCtx *context = m_context.get();
    // The reset clears every parameter, so all are set again for each frame. In the streaming case
    // zstd reports an error when the bytes fed in do not match the pledged size.
    return context && !ZSTD_isError(ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters)) &&
           !ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, compressionLevel)) &&
           !ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1)) &&
           !ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1)) &&
           !ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(context, static_cast<unsigned long long>(size)));
}

QByteArray Compressor::compress(const QByteArray &bytes)
{
    if (!start(bytes.size()))
        return {};
    // ZSTD_compressBound() is the worst case, so the frame fits; the unused tail is cut off below.
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t length =
        ZSTD_compress2(m_context.get(), frame.data(), size_t(frame.size()), bytes.constData(), size_t(bytes.size()));
    if (ZSTD_isError(length))
        return {};
    frame.truncate(qsizetype(length));
    return frame;
}

Compressor::Result Compressor::compress(QIODevice &source, qint64 size, QIODevice &sink, qint64 *written,
                                        const 保持响应 &respond)
{
    *written = 0;
    if (!start(size))
        return Result::WriteFailed;
    constexpr qint64 chunk = qint64(1) << 20;
    // At most 1 MiB and at least one byte: an empty file gets a buffer of 1, a file of 3 MiB one
    // of 1 MiB.
    std::vector<char> in(size_t(std::min(std::max<qint64>(size, 1), chunk)));
    std::vector<char> out(ZSTD_CStreamOutSize());
    qint64 left = size;
    for (;;) {
        const qint64 wanted = std::min<qint64>(left, qint64(in.size()));
        const qint64 got = wanted > 0 ? source.read(in.data(), wanted) : 0;
        if (got != wanted)
            return Result::ReadFailed;
        left -= got;
        // The last chunk closes the frame: 2.5 MiB go in as 1 and 1 MiB with continue, then 0.5
        // MiB with end. An empty file goes straight to end and still yields a frame.
        const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer input{in.data(), size_t(got), 0};
        for (;;) {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            const size_t remaining = ZSTD_compressStream2(m_context.get(), &output, &input, mode);
            if (ZSTD_isError(remaining))
                return Result::ReadFailed; // the file changed size under us
            if (output.pos > 0) {
                if (sink.write(out.data(), qint64(output.pos)) != qint64(output.pos))
                    return Result::WriteFailed;
                *written += qint64(output.pos);
            }
            // While continuing, used-up input is enough, as later calls bring out what zstd still
            // holds. At the end only a return of 0 says that the whole frame, checksum included,
            // has come out.
            const bool drained = mode == ZSTD_e_end ? remaining == 0 : input.pos == input.size;
            if (drained)
                break;
        }
        respond.进度(size > 0 ? double(size - left) / double(size) : 1.0);
        if (mode == ZSTD_e_end)
            break;
    }
    // The file must end where its size said; more bytes mean it grew meanwhile.
    char extra;
    // A read error gives -1 and so fails here as well.
    if (source.read(&extra, 1) != 0)
        return Result::ReadFailed;
    return Result::Ok;
}

} // namespace maintenance::archive
