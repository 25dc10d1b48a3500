#include "maintenance/core/archive_path.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace maintenance::archive {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

bool encodePath(const QString &relativePath, QByteArray *bytes)
{
    QString stored = relativePath;
    stored.replace(u'/', u'\\');
    QStringEncoder encoder("GBK");
    const QByteArray encoded = encoder.encode(stored);
    if (!encoder.isValid() || encoder.hasError())
        return false;
    // The encoder silently drops a lone surrogate; a round trip shows it.
    QStringDecoder decoder("GBK");
    if (QString(decoder.decode(encoded)) != stored)
        return false;
    *bytes = encoded;
    return true;
}

bool decodePath(const QByteArray &bytes, QString *relativePath)
{
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    QStringDecoder decoder("GBK");
    const QString path = decoder.decode(text);
    if (!decoder.isValid() || decoder.hasError() || path.isEmpty())
        return false;
    // Not every converter flags bytes that are no GBK; they come back changed.
    QStringEncoder encoder("GBK");
    if (QByteArray(encoder.encode(path)) != text || path.contains(QChar::ReplacementCharacter))
        return false;
    if (isSeparator(path.front()))
        return false;
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path.at(i))) {
            if (part.isEmpty() || part == u"."_s || part == u".."_s)
                return false;
            parts.append(part);
            part.clear();
            continue;
        }
        const QChar c = path.at(i);
        // A colon names a drive or an alternate stream on the system that
        // writes these archives; no file name there holds one.
        if (c.unicode() < 0x20 || c == u':' || c.unicode() == 0x7f)
            return false;
        part.append(c);
    }
    *relativePath = parts.join(u'/');
    return true;
}

} // namespace maintenance::archive
