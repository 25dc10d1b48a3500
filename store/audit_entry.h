#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace store {

// One item of an entry's details: a field with its value before and after a
// change, or one fact (a printer, a count) held in `after` alone.
struct AuditDetail
{
    QString item;
    QString before;
    QString after;
    bool hasBefore = false; // a change or a removal shows the old value

    bool operator==(const AuditDetail &) const = default;
};

// One event of the trail. seq numbers the entries 1, 2, 3 … without gaps;
// hash covers every other member and the previous entry's hash.
struct AuditEntry
{
    qint64 seq = 0;
    QDateTime time;
    QString operatorName;
    QString workstation;
    QString event;
    QString certificate; // 出生证编号, where the event concerns one record
    QString babyName;    // 新生儿姓名 of that record
    QList<AuditDetail> details;
    QByteArray hash;
    // The time as the trail stores it ("yyyy-MM-dd HH:mm:ss.zzz", local).
    // A page of the viewer's list carries only this, not time: making a
    // local QDateTime asks the C library for the zone every time, which
    // costs more than reading the row.
    QString storedTime;
};

namespace audit {

constexpr int hashBytes = 32;

// The stored form of a time: local, to the millisecond, sorting as text.
QString timeText(const QDateTime &time);
QDateTime timeFromText(const QString &text);

// The details as stored: a JSON array of {"项","原","新"} objects ("原" only
// where there is an old value).
QString detailsText(const QList<AuditDetail> &details);
QList<AuditDetail> detailsFromText(const QString &text);

// BLAKE2b-256 (libsodium's generic hash) over the previous hash and the
// entry's members as stored, each preceded by its length, so no two
// different entries hash alike by shifting text from one member to the next.
QByteArray entryHash(const QByteArray &previous, qint64 seq, const QString &time, const QString &operatorName,
                     const QString &workstation, const QString &event, const QString &certificate,
                     const QString &babyName, const QString &details);

} // namespace audit

} // namespace store
