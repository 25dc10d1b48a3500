#include "support/core/archive_builder.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

#include <zstd.h>

namespace testing_support {

namespace {

template <typename Int> QByteArray le(Int value)
{
    QByteArray bytes(qsizetype(sizeof(Int)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

QByteArray zstdFrame(const QByteArray &bytes)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t length =
        ZSTD_compress2(context, frame.data(), size_t(frame.size()), bytes.constData(), size_t(bytes.size()));
    ZSTD_freeCCtx(context);
    frame.truncate(ZSTD_isError(length) ? 0 : qsizetype(length));
    return frame;
}

ArchiveBuilder &ArchiveBuilder::add(const QByteArray &pathBytes, const QByteArray &content)
{
    m_paths.append(pathBytes);
    m_contents.append(content);
    return *this;
}

ArchiveBuilder &ArchiveBuilder::add(const QString &storedPath, const QByteArray &content)
{
    QStringEncoder encoder("GBK");
    return add(QByteArray(encoder.encode(storedPath)), content);
}

ArchiveBuilder &ArchiveBuilder::count(const QByteArray &text)
{
    m_count = text;
    return *this;
}

QByteArray ArchiveBuilder::bytes() const
{
    QByteArray out = QByteArrayLiteral("CSSJ\r\n\x1a\n") + le<quint16>(1) + le<quint16>(0);
    const QByteArray count = m_count.isNull() ? QByteArray::number(m_paths.size()) : m_count;
    out += le<quint32>(quint32(count.size())) + count;
    for (const QByteArray &path : m_paths) {
        const QByteArray frame = zstdFrame(path);
        out += le<quint32>(quint32(frame.size())) + frame;
    }
    for (const QByteArray &content : m_contents) {
        const QByteArray frame = zstdFrame(content);
        out += le<quint64>(quint64(frame.size())) + frame;
    }
    return out;
}

bool ArchiveBuilder::writeTo(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes()) == bytes().size();
}

} // namespace testing_support
