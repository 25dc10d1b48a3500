/*
 * Turns an entry's time and details into the text the trail stores and back, and computes the hash
 * that chains the entries. The hash takes the stored strings, not the QDateTime or the list, so a
 * check can hash a row exactly as it was read. Any change to how those strings are written also
 * changes the hashes of new entries.
 */
#include "store/audit_entry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace store::audit {

namespace {

const QString timeFormat = u"yyyy-MM-dd HH:mm:ss.zzz"_s;

// The length goes in as four bytes, lowest first, whatever the machine's byte order: "AB" is
// hashed as 02 00 00 00 41 42. With another framing, trails already written would no longer
// verify.
void addMember(crypto_generichash_state &state, const QByteArray &bytes)
{
    const quint32 size = quint32(bytes.size());
    const unsigned char length[4] = {
        static_cast<unsigned char>(size & 0xff), static_cast<unsigned char>((size >> 8) & 0xff),
        static_cast<unsigned char>((size >> 16) & 0xff), static_cast<unsigned char>((size >> 24) & 0xff)};
    crypto_generichash_update(&state, length, sizeof length);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
}

} // namespace

QString timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(timeFormat);
}

QDateTime timeFromText(const QString &text)
{
    // Read by position: the viewer reads a page of these at a time, and
    // QDateTime::fromString with a format costs more than the rest of a row.
    if (text.size() != 23)
        return QDateTime::fromString(text, timeFormat);
    // toInt gives 0 for text that is not a number, so an unreadable month or day makes the date
    // invalid and the result a null QDateTime.
    const auto number = [&](qsizetype from, qsizetype length) { return QStringView(text).mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString detailsText(const QList<AuditDetail> &details)
{
    QJsonArray items;
    for (const AuditDetail &detail : details) {
        QJsonObject item{{u"项"_s, detail.item}, {u"新"_s, detail.after}};
        // The presence of the key carries hasBefore, so an old value that was empty still reads
        // back as a change.
        if (detail.hasBefore)
            item.insert(u"原"_s, detail.before);
        items.append(item);
    }
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, not an error.
QList<AuditDetail> detailsFromText(const QString &text)
{
    QList<AuditDetail> details;
    const QJsonArray items = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        AuditDetail detail;
        detail.item = item.value(u"项"_s).toString();
        detail.after = item.value(u"新"_s).toString();
        detail.hasBefore = item.contains(u"原"_s);
        detail.before = item.value(u"原"_s).toString();
        details.append(detail);
    }
    return details;
}

QByteArray entryHash(const QByteArray &previous, qint64 seq, const QString &time, const QString &operatorName,
                     const QString &workstation, const QString &event, const QString &certificate,
                     const QString &babyName, const QString &details)
{
    // Hashing needs no random numbers, so a failed init (which only the
    // generator can cause) changes nothing here.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qWarning("libsodium could not start its random generator");
    });
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hashBytes);
    // The order of the members is part of the format. For the first entry previous is empty and
    // adds just its four zero length bytes.
    addMember(state, previous);
    addMember(state, QByteArray::number(seq));
    for (const QString *member : {&time, &operatorName, &workstation, &event, &certificate, &babyName, &details})
        addMember(state, member->toUtf8());
    QByteArray out(hashBytes, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(out.data()), hashBytes);
    return out;
}

} // namespace store::audit
