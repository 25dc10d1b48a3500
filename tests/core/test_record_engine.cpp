#include "store/date_text.h"
#include "store/record_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;
using store::FieldList;
using store::FieldType;
using store::RecordEngine;
using store::RecordRow;

Q_DECLARE_METATYPE(RecordEngine::OpenFailure)

namespace {

const QString kName = u"姓名"_s;
const QString kBorn = u"出生时间"_s;
const QString kVoid = u"是否作废"_s;
const QString kCount = u"次数"_s;

FieldList registerFields()
{
    return {{kName, FieldType::Text, 8},
            {kBorn, FieldType::DateTime, 0},
            {kVoid, FieldType::Logical, 0},
            {kCount, FieldType::Integer, 0}};
}

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Runs one statement on a file through a connection of its own, as another program would.
void execOn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// Holds an exclusive lock on a record file until destroyed.
class ForeignLock
{
public:
    explicit ForeignLock(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool isLocked() const { return m_locked; }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
};

QStringList namesInOrder(RecordEngine &engine)
{
    QStringList names;
    for (engine.first(); !engine.pastEnd(); engine.skip())
        names << engine.readText(kName);
    return names;
}

} // namespace

class TestRecordEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createRefusesExistingFile();
    void createRefusesBadFieldNames_data();
    void createRefusesBadFieldNames();
    void openFailures_data();
    void openFailures();
    void openLockedFile();
    void aliasesAndSelect();
    void navigation();
    void emptyFileReadsEmptyValues();
    void typedRoundTrip();
    void quotedFieldNamesAndDefaultWidth();
    void addFillsOmittedValues();
    void writeKeepsOmittedValues();
    void writeByFieldName();
    void writeRecordsIsAllOrNothing();
    void refusesValuesThatDoNotFit_data();
    void refusesValuesThatDoNotFit();
    void failedWriteToLockedFileChangesNothing();
    void committedAddSurvivesReopen();
    void purgeRenumbersAndKeepsIds();
    void readAtDoesNotMove();
    void findFromCurrentRecord();
    void copyMatchingLinksToSource();
    void copyMatchingReplacesOlderFile();
    void appendFrom();
    void appendFromRefusesDifferentFields();
    void appendFromRefusesOverWideText();
    void appendFromRefusesWhatTheFileCannotHold_data();
    void appendFromRefusesWhatTheFileCannotHold();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Creates name with the register fields, opens it and adds the given names.
    void makeRegister(const QString &name, const QStringList &names, const FieldList &fields = registerFields());

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordEngine> m_engine;
};

void TestRecordEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_engine = std::make_unique<RecordEngine>();
}

void TestRecordEngine::cleanup()
{
    m_engine.reset();
    m_dir.reset();
}

void TestRecordEngine::makeRegister(const QString &name, const QStringList &names, const FieldList &fields)
{
    QVERIFY2(m_engine->create(path(name), fields), qPrintable(m_engine->lastError()));
    QVERIFY2(m_engine->open(path(name)), qPrintable(m_engine->lastError()));
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(m_engine->add({names.at(i), at(2003, 12, 13, 21, 3), false, int(i + 1)}),
                 qPrintable(m_engine->lastError()));
}

void TestRecordEngine::createRefusesExistingFile()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    QVERIFY(!m_engine->create(path(u"sj.kx"_s), {{u"别的"_s, FieldType::Text, 20}}));
    QVERIFY(m_engine->lastError().contains(u"sj.kx"_s));

    QFile garbage(path(u"notes.kx"_s));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("keep me");
    garbage.close();
    QVERIFY(!m_engine->create(path(u"notes.kx"_s), registerFields()));

    QVERIFY(garbage.open(QIODevice::ReadOnly));
    QCOMPARE(garbage.readAll(), QByteArray("keep me"));
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), QStringList{u"甲"_s});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no scratch left behind
}

void TestRecordEngine::createRefusesBadFieldNames_data()
{
    QTest::addColumn<FieldList>("fields");
    QTest::newRow("control character") << FieldList{{u"姓\n名"_s, FieldType::Text, 20}};
    QTest::newRow("empty name") << FieldList{{QString(), FieldType::Text, 20}};
    QTest::newRow("duplicate") << FieldList{{u"姓名"_s, FieldType::Text, 20}, {u"姓名"_s, FieldType::Integer, 0}};
    QTest::newRow("duplicate ignoring ascii case")
        << FieldList{{u"dyxz"_s, FieldType::Integer, 0}, {u"DYXZ"_s, FieldType::Integer, 0}};
    QTest::newRow("hidden column name") << FieldList{{u"KX_ID"_s, FieldType::Integer, 0}};
    QTest::newRow("unknown type") << FieldList{{u"姓名"_s, FieldType(5), 20}};
}

void TestRecordEngine::createRefusesBadFieldNames()
{
    QFETCH(FieldList, fields);
    QVERIFY(!m_engine->create(path(u"bad.kx"_s), fields));
    QVERIFY(!m_engine->lastError().isEmpty());
    QVERIFY(!QFile::exists(path(u"bad.kx"_s)));
}

void TestRecordEngine::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RecordEngine::OpenFailure>("failure");

    QTest::newRow("missing") << u"missing"_s << RecordEngine::OpenFailure::Missing;
    QTest::newRow("garbage") << u"garbage"_s << RecordEngine::OpenFailure::Damaged;
    QTest::newRow("other sqlite database") << u"foreign"_s << RecordEngine::OpenFailure::NotRecordFile;
    QTest::newRow("empty file") << u"empty"_s << RecordEngine::OpenFailure::NotRecordFile;
    QTest::newRow("newer format") << u"newer"_s << RecordEngine::OpenFailure::NewerFormat;
    QTest::newRow("folder") << u"folder"_s << RecordEngine::OpenFailure::NotRecordFile;
}

void TestRecordEngine::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(RecordEngine::OpenFailure, failure);

    const QString file = path(u"sj.kx"_s);
    QByteArray before;
    if (kind == u"garbage"_s) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'x'));
    } else if (kind == u"foreign"_s) {
        execOn(file, "CREATE TABLE t (a)");
    } else if (kind == u"empty"_s) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
    } else if (kind == u"newer"_s) {
        QVERIFY(m_engine->create(file, registerFields()));
        execOn(file, "PRAGMA user_version = 2");
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"sj.kx"_s));
    }
    if (QFileInfo(file).isFile()) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        before = in.readAll();
    }

    QVERIFY(!m_engine->open(file));
    QCOMPARE(m_engine->openFailure(), failure);
    QVERIFY2(m_engine->lastError().contains(QDir::toNativeSeparators(file)), qPrintable(m_engine->lastError()));
    QVERIFY(!m_engine->isOpen(u"sj"_s));
    QCOMPARE(m_engine->currentAlias(), QString());

    if (kind == u"missing"_s) {
        QVERIFY(!QFileInfo::exists(file));
    } else if (QFileInfo(file).isFile()) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), before);
    }
}

void TestRecordEngine::openLockedFile()
{
    QVERIFY(m_engine->create(path(u"yh.kx"_s), registerFields()));
    {
        ForeignLock lock(path(u"yh.kx"_s));
        QVERIFY(lock.isLocked());
        QVERIFY(!m_engine->open(path(u"yh.kx"_s)));
        QCOMPARE(m_engine->openFailure(), RecordEngine::OpenFailure::Locked);
        QVERIFY(m_engine->lastError().contains(u"yh.kx"_s));
    }
    QVERIFY(m_engine->open(path(u"yh.kx"_s)));
    QCOMPARE(m_engine->openFailure(), RecordEngine::OpenFailure::None);
}

void TestRecordEngine::aliasesAndSelect()
{
    makeRegister(u"Sj.kx"_s, {u"甲"_s, u"乙"_s, u"丙"_s});
    makeRegister(u"mr.kx"_s, {u"模板"_s});
    QCOMPARE(m_engine->currentAlias(), u"mr"_s);
    QVERIFY(m_engine->isOpen(u"Sj"_s));
    QVERIFY(!m_engine->isOpen(u"sj"_s));
    QCOMPARE(m_engine->pathOf(u"Sj"_s), path(u"Sj.kx"_s));

    QVERIFY(m_engine->select(u"Sj"_s));
    m_engine->moveTo(2);
    QVERIFY(m_engine->select(u"mr"_s));
    QCOMPARE(m_engine->readText(kName), u"模板"_s);
    QVERIFY(m_engine->select(u"Sj"_s));
    QCOMPARE(m_engine->recordNumber(), 2);
    QCOMPARE(m_engine->readText(kName), u"乙"_s);

    QVERIFY(!m_engine->select(u"cx"_s));
    QCOMPARE(m_engine->currentAlias(), u"Sj"_s);
    m_engine->close(u"cx"_s); // not open: nothing happens
    QCOMPARE(m_engine->currentAlias(), u"Sj"_s);

    // Opening an alias again starts over at the first record.
    QVERIFY(m_engine->open(path(u"Sj.kx"_s)));
    QCOMPARE(m_engine->recordNumber(), 1);

    m_engine->close(u"Sj"_s);
    QVERIFY(!m_engine->isOpen(u"Sj"_s));
    QCOMPARE(m_engine->currentAlias(), QString());
    QCOMPARE(m_engine->recordCount(), 0);
    QCOMPARE(m_engine->readText(kName), QString());
    QVERIFY(!m_engine->add({u"无处可加"_s}));

    m_engine->closeAll();
    QVERIFY(!m_engine->isOpen(u"mr"_s));
}

void TestRecordEngine::navigation()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s});
    m_engine->first();
    QCOMPARE(m_engine->recordNumber(), 1);
    QCOMPARE(m_engine->readText(kName), u"一"_s);
    m_engine->skip();
    QCOMPARE(m_engine->readText(kName), u"二"_s);
    m_engine->last();
    QCOMPARE(m_engine->recordNumber(), 5);
    QVERIFY(!m_engine->pastEnd());
    m_engine->skip();
    QVERIFY(m_engine->pastEnd());
    QCOMPARE(m_engine->recordNumber(), 6);
    m_engine->skip();
    QCOMPARE(m_engine->recordNumber(), 6);
    QCOMPARE(m_engine->readText(kName), QString());
    QCOMPARE(m_engine->readInteger(kCount), 0);
    QVERIFY(m_engine->currentRow().isEmpty());
    QCOMPARE(m_engine->recordId(), 0);

    m_engine->moveTo(3);
    QCOMPARE(m_engine->readText(kName), u"三"_s);
    QCOMPARE(m_engine->readInteger(kCount), 3);
    for (int outside : {0, -1, 6, 100}) {
        m_engine->moveTo(outside);
        QVERIFY(m_engine->pastEnd());
        QCOMPARE(m_engine->recordNumber(), 6);
    }
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}));
}

void TestRecordEngine::emptyFileReadsEmptyValues()
{
    makeRegister(u"cx.kx"_s, {});
    QCOMPARE(m_engine->recordCount(), 0);
    QCOMPARE(m_engine->recordNumber(), 0);
    QVERIFY(m_engine->pastEnd());
    m_engine->last();
    m_engine->skip();
    QVERIFY(m_engine->pastEnd());
    QCOMPARE(m_engine->readText(kName), QString());
    QVERIFY(store::dates::isUnset(m_engine->readDateTime(kBorn)));
    QCOMPARE(m_engine->readLogical(kVoid), false);
    QCOMPARE(m_engine->readInteger(kCount), 0);
    QCOMPARE(m_engine->read(kCount), QVariant(0));
    QVERIFY(!m_engine->read(u"没有的字段"_s).isValid());
    QCOMPARE(m_engine->readAt(1, kName).toString(), QString());
    QVERIFY(!m_engine->write({u"甲"_s}));
    QVERIFY(!m_engine->lastError().isEmpty());
}

void TestRecordEngine::typedRoundTrip()
{
    makeRegister(u"sj.kx"_s, {});
    QVERIFY(m_engine->add({u"示范一"_s, at(2003, 12, 13, 21, 3, 5), true, -2147483647 - 1}));
    QVERIFY(m_engine->add({u""_s, store::dates::unset(), false, 2147483647}));
    QVERIFY(m_engine->add({u"日期"_s, QDate(2024, 2, 29), QVariant(), u"42"_s}));
    QVERIFY(m_engine->add({u"文本"_s, u"2003年12月13日21时3分"_s, 1, u"不是数"_s}));
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));

    m_engine->moveTo(1);
    QCOMPARE(m_engine->read(kName), QVariant(u"示范一"_s));
    QCOMPARE(m_engine->readDateTime(kBorn), at(2003, 12, 13, 21, 3, 5));
    QCOMPARE(m_engine->read(kVoid), QVariant(true));
    QCOMPARE(m_engine->read(kCount), QVariant(-2147483647 - 1));
    m_engine->moveTo(2);
    QCOMPARE(m_engine->readText(kName), QString());
    QVERIFY(m_engine->readDateTime(kBorn).isValid());
    QVERIFY(m_engine->readDateTime(kBorn).date().year() < 1900);
    QCOMPARE(m_engine->readLogical(kVoid), false);
    QCOMPARE(m_engine->readInteger(kCount), 2147483647);
    m_engine->moveTo(3);
    QCOMPARE(m_engine->readDateTime(kBorn), at(2024, 2, 29));
    QCOMPARE(m_engine->readLogical(kVoid), false);
    QCOMPARE(m_engine->readInteger(kCount), 42);
    m_engine->moveTo(4);
    QCOMPARE(m_engine->readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    QCOMPARE(m_engine->readLogical(kVoid), true);
    QCOMPARE(m_engine->readInteger(kCount), 0);

    const FieldList fields = m_engine->fields();
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields.at(1).name, kBorn);
    QCOMPARE(fields.at(1).type, FieldType::DateTime);
    QCOMPARE(fields.at(0).width, 8);
}

void TestRecordEngine::quotedFieldNamesAndDefaultWidth()
{
    const FieldList fields{{u"备\"注"_s, FieldType::Text, 0},
                           {u"a]; DROP TABLE kx_records; --"_s, FieldType::Integer, 0}};
    makeRegister(u"odd.kx"_s, {}, fields);
    QCOMPARE(m_engine->fields().at(0).width, 20);
    QVERIFY(m_engine->add({u"一二三四五六七八九十"_s, 7}));
    QVERIFY(!m_engine->add({u"一二三四五六七八九十一"_s, 7}));
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"odd.kx"_s)));
    QCOMPARE(m_engine->recordCount(), 1);
    QCOMPARE(m_engine->readText(u"备\"注"_s), u"一二三四五六七八九十"_s);
    QCOMPARE(m_engine->readInteger(fields.at(1).name), 7);
}

void TestRecordEngine::addFillsOmittedValues()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    QVERIFY(m_engine->add({u"乙"_s}));
    QCOMPARE(m_engine->recordNumber(), 2);
    QCOMPARE(m_engine->readText(kName), u"乙"_s);
    QVERIFY(store::dates::isUnset(m_engine->readDateTime(kBorn)));
    QCOMPARE(m_engine->readLogical(kVoid), false);
    QCOMPARE(m_engine->readInteger(kCount), 0);
    QVERIFY(m_engine->add({}));
    QCOMPARE(m_engine->recordCount(), 3);
    QCOMPARE(m_engine->readText(kName), QString());
    QVERIFY(!m_engine->add({u"甲"_s, QVariant(), false, 1, u"多余"_s}));
    QCOMPARE(m_engine->recordCount(), 3);
}

void TestRecordEngine::writeKeepsOmittedValues()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    m_engine->moveTo(1);
    QVERIFY(m_engine->write({QVariant(), QVariant(), true}));
    QCOMPARE(m_engine->readText(kName), u"甲"_s);
    QCOMPARE(m_engine->readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    QCOMPARE(m_engine->readLogical(kVoid), true);
    QCOMPARE(m_engine->readInteger(kCount), 1);
    QVERIFY(m_engine->write({u"丁"_s, store::dates::unset()}));

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(m_engine->readText(kName), u"丁"_s);
    QVERIFY(store::dates::isUnset(m_engine->readDateTime(kBorn)));
    QCOMPARE(m_engine->readLogical(kVoid), true);
    m_engine->skip();
    QCOMPARE(m_engine->readText(kName), u"乙"_s); // the other record untouched
    QCOMPARE(m_engine->readLogical(kVoid), false);
}

void TestRecordEngine::writeByFieldName()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    QVERIFY(m_engine->write(QVariantMap{{kCount, 9}, {kVoid, true}}));
    QCOMPARE(m_engine->readText(kName), u"甲"_s);
    QCOMPARE(m_engine->readInteger(kCount), 9);

    QVERIFY(!m_engine->write(QVariantMap{{kName, u"乙"_s}, {u"体重"_s, u"3500"_s}}));
    QVERIFY(m_engine->lastError().contains(u"体重"_s));
    QCOMPARE(m_engine->readText(kName), u"甲"_s);
}

void TestRecordEngine::refusesValuesThatDoNotFit_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message");

    QTest::newRow("over-wide chinese") << QVariantList{u"一二三四五"_s}
                                       << u"“姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有10个字节。"_s;
    QTest::newRow("over-wide ascii") << QVariantList{u"abcdefghi"_s}
                                     << u"“姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s;
    QTest::newRow("not gbk") << QVariantList{u"小😀"_s} << u"“姓名”中的字符“😀”无法保存：GBK编码中没有这个字符。"_s;
    QTest::newRow("integer too big") << QVariantList{u"甲"_s, QVariant(), false, qint64(2147483648LL)}
                                     << u"“次数”只能存-2147483648到2147483647之间的整数，输入的是“2147483648”。"_s;
}

void TestRecordEngine::refusesValuesThatDoNotFit()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, message);

    makeRegister(u"sj.kx"_s, {u"甲"_s});
    QVERIFY(!m_engine->add(values));
    QCOMPARE(m_engine->lastError(), message);
    QCOMPARE(m_engine->recordCount(), 1);
    QCOMPARE(m_engine->recordNumber(), 1);

    // A write that would also change a field that fits changes nothing at all.
    QVariantList rewrite = values;
    rewrite.resize(4);
    rewrite[2] = true;
    QVERIFY(!m_engine->write(rewrite));
    QCOMPARE(m_engine->lastError(), message);

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(m_engine->recordCount(), 1);
    QCOMPARE(m_engine->readText(kName), u"甲"_s);
    QCOMPARE(m_engine->readLogical(kVoid), false);
    QCOMPARE(m_engine->readInteger(kCount), 1);
}

void TestRecordEngine::failedWriteToLockedFileChangesNothing()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    m_engine->moveTo(1);
    m_engine->deleteCurrent();
    {
        ForeignLock lock(path(u"sj.kx"_s));
        QVERIFY(lock.isLocked());
        QVERIFY(!m_engine->add({u"丙"_s}));
        QVERIFY2(m_engine->lastError().contains(u"sj.kx"_s), qPrintable(m_engine->lastError()));
        QVERIFY(!m_engine->write({u"丁"_s}));
        QVERIFY(!m_engine->purge());
        QCOMPARE(m_engine->recordCount(), 2);
        QCOMPARE(m_engine->recordNumber(), 1);
    }
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"甲"_s, u"乙"_s}));
    // The failed delete is not carried out later by the purge of another record.
    QVERIFY(m_engine->purge());
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"甲"_s, u"乙"_s}));
    m_engine->moveTo(2);
    m_engine->deleteCurrent();
    QVERIFY(m_engine->purge());
    QCOMPARE(namesInOrder(*m_engine), QStringList{u"甲"_s});
}

void TestRecordEngine::writeRecordsIsAllOrNothing()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s, u"丙"_s});
    m_engine->moveTo(2);
    QVERIFY(m_engine->writeRecords({{1, {{kName, u"一"_s}}}, {3, {{kCount, 7}}}}));
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"一"_s, u"乙"_s, u"丙"_s}));
    QCOMPARE(m_engine->readAt(3, kCount).toInt(), 7);
    m_engine->moveTo(2);

    // One value that does not fit: nothing is written.
    QVERIFY(!m_engine->writeRecords({{1, {{kName, u"二"_s}}}, {3, {{kName, u"太长太长太长"_s}}}}));
    QVERIFY2(m_engine->lastError().contains(kName), qPrintable(m_engine->lastError()));
    QVERIFY(!m_engine->writeRecords({{1, {{kName, u"二"_s}}}, {4, {{kName, u"四"_s}}}}));
    QVERIFY(!m_engine->writeRecords({{1, {{u"没有"_s, u"二"_s}}}}));
    {
        ForeignLock lock(path(u"sj.kx"_s));
        QVERIFY(lock.isLocked());
        QVERIFY(!m_engine->writeRecords({{1, {{kName, u"二"_s}}}, {2, {{kName, u"三"_s}}}}));
    }
    QCOMPARE(m_engine->recordNumber(), 2);
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"一"_s, u"乙"_s, u"丙"_s}));
}

void TestRecordEngine::committedAddSurvivesReopen()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    QVERIFY(m_engine->add({u"乙"_s, at(2024, 5, 6, 7, 8)}));
    m_engine.reset(); // no orderly close

    RecordEngine later;
    QVERIFY(later.open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(later), (QStringList{u"甲"_s, u"乙"_s}));
    later.last();
    QCOMPARE(later.readDateTime(kBorn), at(2024, 5, 6, 7, 8));
}

void TestRecordEngine::purgeRenumbersAndKeepsIds()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s});
    m_engine->moveTo(5);
    const qint64 fifth = m_engine->recordId();
    m_engine->moveTo(2);
    m_engine->deleteCurrent();
    m_engine->moveTo(4);
    m_engine->deleteCurrent();
    QCOMPARE(m_engine->recordCount(), 5); // marked only
    QVERIFY(m_engine->purge());
    QCOMPARE(m_engine->recordCount(), 3);
    QVERIFY(!m_engine->pastEnd());
    QCOMPARE(m_engine->readText(kName), u"五"_s); // took the deleted record's place
    QCOMPARE(m_engine->recordId(), fifth);
    QCOMPARE(m_engine->recordNumberOfId(fifth), 3);
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"一"_s, u"三"_s, u"五"_s}));

    m_engine->last();
    m_engine->deleteCurrent();
    QVERIFY(m_engine->purge());
    QCOMPARE(m_engine->readText(kName), u"三"_s);
    QCOMPARE(m_engine->recordNumberOfId(fifth), 0);
    QVERIFY(m_engine->add({u"六"_s}));
    QVERIFY(m_engine->recordId() > fifth); // ids are never handed out again

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"一"_s, u"三"_s, u"六"_s}));

    for (int i = 0; i < 3; ++i) {
        m_engine->first();
        m_engine->deleteCurrent();
        QVERIFY(m_engine->purge());
    }
    QCOMPARE(m_engine->recordCount(), 0);
    QVERIFY(m_engine->pastEnd());
}

void TestRecordEngine::readAtDoesNotMove()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s});
    m_engine->moveTo(2);
    QCOMPARE(m_engine->readAt(3, kName).toString(), u"三"_s);
    QCOMPARE(m_engine->readAt(1, kCount).toInt(), 1);
    QCOMPARE(m_engine->readAt(2, kName).toString(), u"二"_s);
    QCOMPARE(m_engine->readAt(4, kName).toString(), QString());
    QCOMPARE(m_engine->recordNumber(), 2);
    QCOMPARE(m_engine->readText(kName), u"二"_s);

    QVERIFY(m_engine->write({u"改"_s}));
    QCOMPARE(m_engine->readAt(2, kName).toString(), u"改"_s);
}

void TestRecordEngine::findFromCurrentRecord()
{
    makeRegister(u"yh.kx"_s, {u"超级用户"_s, u"普通用户"_s, u"超级用户"_s, u"张三"_s});
    const auto named = [](const QString &name) {
        return [name](const RecordRow &row) { return row.text(kName) == name; };
    };
    m_engine->first();
    QVERIFY(m_engine->find(named(u"超级用户"_s)));
    QCOMPARE(m_engine->recordNumber(), 1);
    m_engine->skip();
    QVERIFY(m_engine->find(named(u"超级用户"_s)));
    QCOMPARE(m_engine->recordNumber(), 3);
    QCOMPARE(m_engine->readInteger(kCount), 3);

    // The record under test is current, so reads through the engine see it too.
    m_engine->first();
    RecordEngine &engine = *m_engine;
    QVERIFY(engine.find([&engine](const RecordRow &) { return engine.readText(kName) == u"张三"_s; }));
    QCOMPARE(engine.recordNumber(), 4);

    m_engine->moveTo(2);
    QVERIFY(!m_engine->find(named(u"没有的人"_s)));
    QVERIFY(m_engine->pastEnd());
    QVERIFY(!m_engine->find(named(u"超级用户"_s)));
}

void TestRecordEngine::copyMatchingLinksToSource()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s});
    QList<qint64> evenIds;
    for (int n : {2, 4}) {
        m_engine->moveTo(n);
        evenIds << m_engine->recordId();
    }
    m_engine->moveTo(3);
    QVERIFY(
        m_engine->copyMatching(path(u"cx.kx"_s), [](const RecordRow &row) { return row.integer(kCount) % 2 == 0; }));
    QCOMPARE(m_engine->currentAlias(), u"sj"_s);
    QCOMPARE(m_engine->recordNumber(), 3);
    QCOMPARE(m_engine->readText(kName), u"三"_s);
    QCOMPARE(m_engine->sourceRecordId(), 0);

    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    QCOMPARE(m_engine->fields().size(), registerFields().size());
    QCOMPARE(m_engine->fields().at(0).width, 8);
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"二"_s, u"四"_s}));
    QCOMPARE(m_engine->sourcePath(), QFileInfo(path(u"sj.kx"_s)).absoluteFilePath());
    for (int n : {1, 2}) {
        m_engine->moveTo(n);
        QCOMPARE(m_engine->sourceRecordId(), evenIds.at(n - 1));
        QCOMPARE(m_engine->readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    }

    QVERIFY(m_engine->select(u"sj"_s));
    QVERIFY(m_engine->copyMatching(path(u"cx1.kx"_s), [](const RecordRow &) { return false; }));
    QVERIFY(m_engine->open(path(u"cx1.kx"_s)));
    QCOMPARE(m_engine->recordCount(), 0);
    QVERIFY(!m_engine->copyMatching(path(u"cx1.kx"_s), [](const RecordRow &) { return true; }));
}

void TestRecordEngine::copyMatchingReplacesOlderFile()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s});
    const auto numbered = [](int wanted) {
        return [wanted](const RecordRow &row) { return row.integer(kCount) == wanted; };
    };
    QVERIFY(m_engine->copyMatching(path(u"cx.kx"_s), numbered(1)));
    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), QStringList{u"一"_s});

    QVERIFY(m_engine->select(u"sj"_s));
    QVERIFY(m_engine->copyMatching(path(u"cx.kx"_s), numbered(3)));
    QVERIFY(!m_engine->isOpen(u"cx"_s)); // the older file was closed before being replaced
    QCOMPARE(m_engine->currentAlias(), u"sj"_s);
    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), QStringList{u"三"_s});

    // A copy that cannot be made leaves the older file as it was.
    QVERIFY(!m_engine->copyMatching(path(u"no-such-folder/cx.kx"_s), numbered(2)));
    QVERIFY(!m_engine->lastError().isEmpty());
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{u"cx.kx"_s, u"sj.kx"_s}));
}

void TestRecordEngine::appendFrom()
{
    makeRegister(u"back.kx"_s, {u"丙"_s, u"丁"_s});
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    m_engine->moveTo(2);
    QVERIFY2(m_engine->appendFrom(path(u"back.kx"_s)), qPrintable(m_engine->lastError()));
    QCOMPARE(m_engine->recordCount(), 4);
    QCOMPARE(m_engine->recordNumber(), 2);
    m_engine->moveTo(4);
    QCOMPARE(m_engine->readInteger(kCount), 2);
    QCOMPARE(m_engine->readDateTime(kBorn), at(2003, 12, 13, 21, 3));

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}));
    QVERIFY(!m_engine->appendFrom(path(u"sj.kx"_s)));
    QVERIFY(!m_engine->appendFrom(path(u"missing.kx"_s)));
    QVERIFY(m_engine->lastError().contains(u"missing.kx"_s));
    QCOMPARE(m_engine->recordCount(), 4);
}

void TestRecordEngine::appendFromRefusesDifferentFields()
{
    FieldList reordered = registerFields();
    reordered.swapItemsAt(0, 3);
    makeRegister(u"other.kx"_s, {}, reordered);
    QVERIFY(m_engine->add({1}));
    FieldList retyped = registerFields();
    retyped[3].type = FieldType::Text;
    makeRegister(u"retyped.kx"_s, {u"外"_s}, retyped);
    makeRegister(u"sj.kx"_s, {u"甲"_s});

    for (const QString &other : {u"other.kx"_s, u"retyped.kx"_s}) {
        QVERIFY(!m_engine->appendFrom(path(other)));
        QVERIFY2(m_engine->lastError().contains(other), qPrintable(m_engine->lastError()));
        QCOMPARE(m_engine->recordCount(), 1);
    }
    QVERIFY(m_engine->lastError().contains(kCount));
}

void TestRecordEngine::appendFromRefusesOverWideText()
{
    FieldList wide = registerFields();
    wide[0].width = 20;
    makeRegister(u"wide.kx"_s, {u"短"_s, u"太长太长的名字"_s}, wide);
    makeRegister(u"sj.kx"_s, {u"甲"_s});

    QVERIFY(!m_engine->appendFrom(path(u"wide.kx"_s)));
    QVERIFY2(m_engine->lastError().contains(u"“姓名”最多能存8个字节"_s), qPrintable(m_engine->lastError()));
    QCOMPARE(m_engine->recordCount(), 1);
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(*m_engine), QStringList{u"甲"_s});
}

void TestRecordEngine::appendFromRefusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QByteArray>("assignment");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no GBK form") << QByteArray("\"姓名\" = 'a' || char(128512)") << u"GBK编码中没有这个字符"_s;
    QTest::newRow("integer beyond 32 bits")
        << QByteArray("\"次数\" = 4294967296") << u"“次数”的值4294967296超出整数范围"_s;
    QTest::newRow("number in a text field, too wide")
        << QByteArray("\"姓名\" = 123456789") << u"“姓名”最多能存8个字节"_s;
}

void TestRecordEngine::appendFromRefusesWhatTheFileCannotHold()
{
    QFETCH(QByteArray, assignment);
    QFETCH(QString, problem);
    // A file written by something other than this engine: the second of its
    // three records holds a value no record file of ours may hold.
    makeRegister(u"foreign.kx"_s, {u"丙"_s, u"丁"_s, u"戊"_s});
    m_engine->closeAll();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path(u"foreign.kx"_s).toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "UPDATE kx_records SET " + assignment + " WHERE kx_id = 2";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    makeRegister(u"sj.kx"_s, {u"甲"_s});

    QVERIFY(!m_engine->appendFrom(path(u"foreign.kx"_s)));
    QVERIFY2(m_engine->lastError().contains(u"第2条记录"_s), qPrintable(m_engine->lastError()));
    QVERIFY2(m_engine->lastError().contains(problem), qPrintable(m_engine->lastError()));
    QCOMPARE(m_engine->recordCount(), 1);
    // The source stays readable and the register usable: another append works.
    makeRegister(u"good.kx"_s, {u"己"_s});
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QVERIFY2(m_engine->appendFrom(path(u"good.kx"_s)), qPrintable(m_engine->lastError()));
    QCOMPARE(namesInOrder(*m_engine), (QStringList{u"甲"_s, u"己"_s}));
}

QTEST_GUILESS_MAIN(TestRecordEngine)
#include "test_record_engine.moc"
