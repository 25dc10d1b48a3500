#include "platform/core/pronunciation_loose.h"

using namespace Qt::StringLiterals;

namespace platform::pronunciation {

namespace {

bool isVowel(QChar c)
{
    return QStringView(u"aeiouv").contains(c);
}

} // namespace

QString looseReading(QStringView reading)
{
    QString loose = reading.toString();
    // Syllables without a vowel (m, n, ng, hm, hng) have no initial or final to blur.
    if (loose.size() >= 2 && (loose.startsWith(u"zh"_s) || loose.startsWith(u"ch"_s) || loose.startsWith(u"sh"_s)))
        loose.remove(1, 1);
    else if (loose.size() >= 2 && loose.at(0) == u'n' && isVowel(loose.at(1)))
        loose[0] = u'l';
    else if (loose.size() >= 2 && loose.at(0) == u'h' && isVowel(loose.at(1)))
        loose[0] = u'f';
    // ang, eng, ing (and with them iang, uang) lose their g; ong stays.
    const qsizetype size = loose.size();
    if (size >= 3 && loose.endsWith(u"ng"_s) && QStringView(u"aei").contains(loose.at(size - 3)))
        loose.chop(1);
    return loose;
}

} // namespace platform::pronunciation
