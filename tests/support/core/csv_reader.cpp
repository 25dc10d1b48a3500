/*
 * Parses CSV strictly in a single pass: each turn of the outer loop reads one field, and a row is
 * stored when CRLF follows. A breach of the format returns nothing, not the rows read so far.
 */
#include "csv_reader.h"

#include <QString>

namespace testing_support {

std::optional<QList<QStringList>> readCsv(const QByteArray &bytes)
{
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    if (!bytes.startsWith(bom))
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes.mid(bom.size()));
    const qsizetype n = text.size();
    QList<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    while (i < n) {
        QString field;
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // the quote never closes
                if (text[i] == u'"') {
                    // A doubled quote stands for one, so "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                if (text[i] == u'"')
                    return std::nullopt;
                field += text[i++];
            }
        }
        row << field;
        if (i < n && text[i] == u',') {
            ++i;
            continue;
        }
        // At the end of the text mid() returns less than two characters, so a last record without
        // CRLF is refused too.
        if (text.mid(i, 2) != QStringLiteral("\r\n"))
            return std::nullopt; // a field runs on past its quote, or a bare line end
        i += 2;
        rows << row;
        row.clear();
    }
    // Only a comma as the very last character leaves a row unfinished here; a file with just the
    // byte-order mark gives an empty list.
    if (!row.isEmpty())
        return std::nullopt; // the file ends after a comma
    return rows;
}

} // namespace testing_support
