/*
 * Cuts an identity number into 18 positions counted in GBK bytes, then joins them into the spaced
 * run for the printed boxes. 身份证号间隔 indexes all 18 pieces, so 身份证号位 must pad short text and cut
 * long text to exactly that many.
 */
#include "printing/core/certificate_id_run.h"

#include "store/gbk_text.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

constexpr int positions = 18;

} // namespace

QStringList 身份证号位(const QString &text)
{
    QStringList pieces;
    for (qsizetype i = 0; i < text.size() && pieces.size() < positions; ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        pieces.append(character);
        // A character GBK cannot hold (the boxes refuse those) takes one position.
        const int bytes = store::gbk::byteLength(character);
        // The size check stops a two-byte character in the 18th position from adding a 19th.
        for (int extra = 1; extra < bytes && pieces.size() < positions; ++extra)
            pieces.append(QString());
    }
    while (pieces.size() < positions)
        pieces.append(QString());
    return pieces;
}

QString 身份证号间隔(const QString &text)
{
    const QStringList pieces = 身份证号位(text);
    QString run;
    // Eighteen one-byte characters give a run of 36: sixteen single spaces and one double.
    for (int n = 0; n < positions; ++n) {
        if (n == 6)
            run += u"  "_s;
        else if (n > 0)
            run += u' ';
        run += pieces.at(n);
    }
    return run;
}

} // namespace printing
