// Times the record list and the record display on a register of generated
// certificates (XIUHE_BENCH_RECORDS, 200,000 unless set), each against
// reading the same data straight from SQLite in the same run. Prints `name: value` lines, the ratio last.
#include "audit/core/change_entries.h"
#include "platform/qt_platform.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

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

// Each run times one refill and one raw read back to back, so load on the machine falls on both
// medians alike.
constexpr int refillRuns = 9;
constexpr int shownRecords = 1'000;

// The raw side: the same columns read with plain SELECTs on a connection of its own.
class RawReader
{
public:
    // Prepares the three statements once, so that the timed reads below pay only for binding and
    // stepping. The database has to be open first, because each statement is prepared on its
    // handle.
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

    // Adds up the text lengths of both columns over the whole table. The sum itself has no
    // meaning; it makes sure each value is fetched and gives the caller something to put in its
    // sink.
    qsizetype readList()
    {
        qsizetype characters = 0;
        while (m_list.step() == SQLITE_ROW)
            characters += m_list.columnText(0).size() + m_list.columnText(1).size();
        m_list.reset();
        return characters;
    }

    // Lists the keys in kx_id order, so the element at n - 1 is the key of record n. main uses
    // this to fetch a record by key instead of counting rows.
    std::vector<qint64> ids()
    {
        std::vector<qint64> result;
        while (m_ids.step() == SQLITE_ROW)
            result.push_back(m_ids.columnInt64(0));
        m_ids.reset();
        return result;
    }

    // Returns 0 when no record has this key.
    qsizetype readOne(qint64 id)
    {
        qsizetype characters = 0;
        m_one.bindInt64(1, id);
        if (m_one.step() == SQLITE_ROW) {
            // The bound is fixed while SELECT * follows the table, so a change to the table's
            // columns has to be matched here.
            for (int column = 0; column < 50; ++column)
                characters += m_one.columnText(column).size();
        }
        // Only one row is stepped, so the statement is still active here; SQLite refuses a new
        // binding until it has been reset.
        m_one.reset();
        return characters;
    }

private:
    // Declared before the statements so that it is destroyed after them: they are finalized while
    // the connection is still open.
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
    const int recordCount = bench::registerRecords();

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    QDir(dir.path()).mkpath(u"data"_s);

    platform::QtPlatform qtPlatform;
    session::Session context(dir.path(), qtPlatform.get(), audit::改动条目());
    store::RecordEngine &engine = context.engine;

    QElapsedTimer timer;
    timer.start();
    const QString bulkPath = context.dataFile(u"bulk.kx"_s);
    const QString registerPath = context.dataFile(u"sj.kx"_s);
    QString error;
    if (!bench::writeGeneratedRegister(bulkPath, recordCount, &error))
        fail(error);
    store::RecordHandle sj = engine.file(store::别名::sj);
    if (!engine.create(registerPath, store::schema::证明字段()) || !engine.open(registerPath) ||
        !sj.appendFrom(bulkPath))
        fail(engine.lastError());
    sj.first();
    if (sj.recordCount() != recordCount)
        fail(u"register holds %1 records"_s.arg(sj.recordCount()));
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
    record_form::RecordListModel &model = form->listModel();

    // Refill as the form does, then lay out and fetch what the view shows.
    std::vector<double> refill;
    std::vector<double> rawList;
    qsizetype sink = 0;
    for (int run = 0; run < refillRuns; ++run) {
        timer.restart();
        model.refill(store::别名::sj);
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

    // The clerk at the last record, as after adding one: the refilled list is
    // given every row up to it, so the view lays out the whole register.
    sj.moveTo(recordCount);
    std::vector<double> refillAtLast;
    for (int run = 0; run < refillRuns; ++run) {
        timer.restart();
        model.refill(store::别名::sj);
        form->显示当前记录();
        refillAtLast.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (list->currentIndex().row() != recordCount - 1)
        fail(u"the last record is not the list's current row"_s);
    print("list_refill_at_last_ms", median(refillAtLast));
    print("list_refill_at_last_ratio", median(refillAtLast) / rawListMs);

    // Show random records: move, then put the record into the 48 controls and
    // make its row the list's current one (the view searches its rows from
    // the last one it looked at, so a far jump costs more than a step).
    QRandomGenerator random(5);
    const std::vector<qint64> ids = raw.ids();
    std::vector<double> show;
    std::vector<double> rawOne;
    for (int i = 0; i < shownRecords; ++i) {
        const int recordNumber = 1 + random.bounded(recordCount);
        timer.restart();
        sj.moveTo(recordNumber);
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

    // Stepping on record by record, as 下一记录 does, from the middle.
    std::vector<double> step;
    for (int i = 0; i < shownRecords && recordCount / 2 + i < recordCount; ++i) {
        timer.restart();
        sj.moveTo(recordCount / 2 + i);
        form->显示当前记录();
        step.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("show_next_record_median_ms", median(step), 4);

    if (sink == 0)
        fail(u"nothing was read"_s);
    window.close();
    return 0;
}
