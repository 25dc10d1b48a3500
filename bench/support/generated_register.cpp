/*
 * Builds a register of made-up records by direct SQL: the engine creates the file, then a separate
 * connection inserts the rows in one transaction. Each row passes through the store's value
 * conversion before it is bound. The ward variant lets the store set up a whole data folder, then
 * replaces the register in it with a generated one.
 */
#include "support/generated_register.h"

#include "store/data_files.h"
#include "store/field_value.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

QString generatedName(QRandomGenerator &random)
{
    static const QString surnames =
        u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡"_s;
    static const QString given =
        u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环雪"_s;
    QString name = surnames.at(random.bounded(int(surnames.size())));
    // bounded(100) yields 0 to 99, so 0 to 69 choose two given characters and the rest one: seven
    // names in ten have three characters in all.
    for (int i = random.bounded(100) < 70 ? 2 : 1; i > 0; --i)
        name += given.at(random.bounded(int(given.size())));
    return name;
}

} // namespace

bool writeGeneratedRegister(const QString &path, int records, QString *error)
{
    const store::FieldList fields = store::schema::证明字段();
    store::RecordEngine engine;
    if (!engine.create(path, fields)) {
        *error = engine.lastError();
        return false;
    }
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
        *error = db.errorMessage();
        return false;
    }
    db.exec("PRAGMA synchronous = OFF"); // a scratch file: nothing to keep across a crash
    store::SqliteTransaction transaction(db);
    QStringList parameters;
    for (qsizetype i = 0; i < fields.size(); ++i)
        parameters << u"?%1"_s.arg(i + 1);
    store::SqliteStatement insert(db.handle(), u"INSERT INTO kx_records (%1) VALUES (%2)"_s.arg(
                                                   store::kx::columnList(fields), parameters.join(u", "_s)));
    if (!transaction.isActive() || !insert.isValid()) {
        *error = db.errorMessage();
        return false;
    }
    // The fixed seed repeats the same draws on every run, so runs of one size measure the same
    // data. Adding or moving a draw in the loop changes the values after it.
    QRandomGenerator random(20031213);
    // One list serves all rows: a column the loop does not assign keeps the sample's value in
    // every record. The indexes below are positions in fields, so a change to the field order must
    // be carried over to them.
    QVariantList values = store::schema::示范记录();
    const QDateTime firstBirth(QDate(1995, 1, 1), QTime(0, 0));
    for (int record = 1; record <= records; ++record) {
        values[0] = u"Q%1"_s.arg(record, 9, 10, QChar(u'0'));
        values[1] = generatedName(random);
        values[2] = random.bounded(2) ? u"男"_s : u"女"_s;
        // Thirty years of 365 days make 10,950 days, so the times fall on whole minutes from
        // 1995-01-01 to 2024-12-23.
        values[3] = firstBirth.addSecs(60 * random.bounded(qint64(30) * 365 * 24 * 60));
        values[9] = QString::number(2500 + random.bounded(2000));
        values[20] = generatedName(random);
        values[24] = u"%1"_s.arg(random.bounded(Q_INT64_C(999999999999999999)), 18, 10, QChar(u'0'));
        values[28] = generatedName(random);
        values[43] = u"BH%1"_s.arg(record);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const auto stored = store::values::toStored(fields.at(i), values.at(i), error);
            if (!stored)
                return false;
            store::values::bind(insert, int(i + 1), *stored);
        }
        if (insert.step() != SQLITE_DONE) {
            *error = db.errorMessage();
            return false;
        }
        insert.reset();
    }
    if (!transaction.commit()) {
        *error = db.errorMessage();
        return false;
    }
    return true;
}

bool writeGeneratedWard(const QString &root, int records, QString *error)
{
    {
        store::RecordEngine engine;
        const store::DataFilesResult opened = store::openDataFiles(engine, root, QDate(2025, 1, 1), u"kite"_s);
        if (!opened.ok) {
            *error = opened.message;
            return false;
        }
        // The engine closes its files before the register is removed below; on Unix a connection
        // still open would go on using the deleted file.
        engine.closeAll();
    }
    const QString path = store::dataFile(root, u"sj.kx"_s);
    QFile::remove(path);
    if (!writeGeneratedRegister(path, records, error))
        return false;
    ::sync();
    return true;
}

} // namespace bench
