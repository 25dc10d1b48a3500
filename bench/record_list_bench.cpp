// Times the record list and the record display on a register of 200,000
// generated certificates, each against reading the same data straight from
// SQLite in the same run. Prints `name: value` lines, the ratio last.
#include "platform/qt_platform.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/date_text.h"
#include "store/field_value.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"
#include "support/bench_output.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

constexpr int recordCount = 200'000;
constexpr int refillRuns = 9;
constexpr int shownRecords = 1'000;

// Common surnames and given-name characters, so names look and measure like a real register.
const QStringList &surnames()
{
    static const QStringList list =
        u"王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 "
        "彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 "
        "石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 "
        "万 钱 严 覃 武 戴 莫 孔 向 汤 欧阳 司马 上官"_s.split(u' ');
    return list;
}

const QString &givenCharacters()
{
    static const QString characters =
        u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬燕彩春菊兰凤洁梅琳素云莲真环雪"
        "荣爱妹霞香月莺媛艳瑞凡佳嘉琼勤珍贞莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓"
        "纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝"
        "晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽浩宇轩然子涵博文一诺梓豪俊熙睿泽"_s;
    return characters;
}

QString generatedName(QRandomGenerator &random)
{
    const QString &characters = givenCharacters();
    QString name = surnames().at(random.bounded(int(surnames().size())));
    const int given = random.bounded(100) < 70 ? 2 : 1;
    for (int i = 0; i < given; ++i)
        name += characters.at(random.bounded(int(characters.size())));
    return name;
}

// Builds a record file in bulk (one transaction, the store's own value
// conversions); the engine then takes it over with appendFrom, which is how a
// merge brings many records in.
void writeBulkFile(store::RecordEngine &engine, const QString &path, const QDate &today)
{
    const store::FieldList fields = store::schema::证明字段();
    if (!engine.create(path, fields))
        fail(engine.lastError());
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    db.exec("PRAGMA synchronous = OFF");
    store::SqliteTransaction transaction(db);
    QStringList parameters;
    for (qsizetype i = 0; i < fields.size(); ++i)
        parameters << u"?%1"_s.arg(i + 1);
    store::SqliteStatement insert(db.handle(), u"INSERT INTO kx_records (%1) VALUES (%2)"_s.arg(
                                                   store::kx::columnList(fields), parameters.join(u", "_s)));
    if (!transaction.isActive() || !insert.isValid())
        fail(db.errorMessage());

    QRandomGenerator random(20031213);
    QVariantList values = store::schema::示范记录(today);
    const QDateTime firstBirth(QDate(1995, 1, 1), QTime(0, 0));
    const qint64 birthSpan = qint64(30) * 365 * 24 * 60;
    QString error;
    for (int record = 1; record <= recordCount; ++record) {
        values[0] = u"Q%1"_s.arg(record, 9, 10, QChar(u'0'));
        values[1] = generatedName(random);
        values[2] = random.bounded(2) ? u"男"_s : u"女"_s;
        values[3] = firstBirth.addSecs(60 * random.bounded(birthSpan));
        values[9] = QString::number(2500 + random.bounded(2000));
        values[20] = generatedName(random);
        values[28] = generatedName(random);
        values[43] = u"BH%1"_s.arg(record);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const auto stored = store::values::toStored(fields.at(i), values.at(i), &error);
            if (!stored)
                fail(error);
            store::values::bind(insert, int(i + 1), *stored);
        }
        if (insert.step() != SQLITE_DONE)
            fail(db.errorMessage());
        insert.reset();
    }
    if (!transaction.commit())
        fail(db.errorMessage());
}

// The raw side: the same columns read with plain SELECTs on a connection of its own.
class RawReader
{
public:
    explicit RawReader(const QString &path)
    {
        if (m_db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
            fail(m_db.errorMessage());
        m_list = store::SqliteStatement(m_db.handle(),
                                        u"SELECT \"新生儿姓名\", \"出生时间\" FROM kx_records ORDER BY kx_id"_s, true);
        m_one = store::SqliteStatement(m_db.handle(), u"SELECT * FROM kx_records WHERE kx_id = ?1"_s, true);
        m_ids = store::SqliteStatement(m_db.handle(), u"SELECT kx_id FROM kx_records ORDER BY kx_id"_s, true);
        if (!m_list.isValid() || !m_one.isValid() || !m_ids.isValid())
            fail(m_db.errorMessage());
    }

    qsizetype readList()
    {
        qsizetype characters = 0;
        while (m_list.step() == SQLITE_ROW)
            characters += m_list.columnText(0).size() + m_list.columnText(1).size();
        m_list.reset();
        return characters;
    }

    std::vector<qint64> ids()
    {
        std::vector<qint64> result;
        while (m_ids.step() == SQLITE_ROW)
            result.push_back(m_ids.columnInt64(0));
        m_ids.reset();
        return result;
    }

    qsizetype readOne(qint64 id)
    {
        qsizetype characters = 0;
        m_one.bindInt64(1, id);
        if (m_one.step() == SQLITE_ROW) {
            for (int column = 0; column < 50; ++column)
                characters += m_one.columnText(column).size();
        }
        m_one.reset();
        return characters;
    }

private:
    store::SqliteDatabase m_db;
    store::SqliteStatement m_list;
    store::SqliteStatement m_one;
    store::SqliteStatement m_ids;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    QDir(dir.path()).mkpath(u"data"_s);

    platform::QtPlatform qtPlatform;
    session::Session context(dir.path(), qtPlatform.get());
    store::RecordEngine &engine = context.engine;
    const QDate today = context.platform.clock.now().date();

    QElapsedTimer timer;
    timer.start();
    const QString bulkPath = context.dataFile(u"bulk.kx"_s);
    const QString registerPath = context.dataFile(u"sj.kx"_s);
    writeBulkFile(engine, bulkPath, today);
    if (!engine.create(registerPath, store::schema::证明字段()) || !engine.open(registerPath) ||
        !engine.appendFrom(bulkPath))
        fail(engine.lastError());
    engine.first();
    if (engine.recordCount() != recordCount)
        fail(u"register holds %1 records"_s.arg(engine.recordCount()));
    print("records", recordCount, 0);
    print("generate_s", timer.elapsed() / 1000.0);

    QMainWindow window;
    auto *form = new record_form::RecordForm(context, &window);
    window.setCentralWidget(form);
    window.resize(696, 550);
    window.show();
    QApplication::processEvents();

    RawReader raw(registerPath);
    QTreeView *list = form->view().超级列表框1;
    const record_form::RecordListModel &model = form->listModel();

    // Refill as the form does, then lay out and fetch what the view shows.
    std::vector<double> refill;
    std::vector<double> rawList;
    qsizetype sink = 0;
    for (int run = 0; run < refillRuns; ++run) {
        timer.restart();
        form->刷新记录列表();
        list->doItemsLayout();
        const int rowHeight = std::max(1, list->sizeHintForRow(0));
        const int visibleRows = list->viewport()->height() / rowHeight + 1;
        for (int row = 0; row < visibleRows && row < model.rowCount(); ++row) {
            sink += model.index(row, 0).data().toString().size();
            sink += model.index(row, 1).data().toString().size();
        }
        refill.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        sink += raw.readList();
        rawList.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double refillMs = median(refill);
    const double rawListMs = median(rawList);
    print("list_refill_ms", refillMs);
    print("list_raw_select_ms", rawListMs);
    print("list_refill_ratio", refillMs / rawListMs);

    // Show random records: move, then put the record into the 48 controls.
    QRandomGenerator random(5);
    const std::vector<qint64> ids = raw.ids();
    std::vector<double> show;
    std::vector<double> rawOne;
    for (int i = 0; i < shownRecords; ++i) {
        const int recordNumber = 1 + random.bounded(recordCount);
        timer.restart();
        engine.moveTo(recordNumber);
        form->显示当前记录();
        show.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        sink += raw.readOne(ids[size_t(recordNumber - 1)]);
        rawOne.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double showMs = median(show);
    const double rawOneMs = median(rawOne);
    print("show_record_median_ms", showMs, 4);
    print("show_raw_select_median_ms", rawOneMs, 4);
    print("show_record_ratio", showMs / rawOneMs);

    if (sink == 0)
        fail(u"nothing was read"_s);
    window.close();
    return 0;
}
