// Times the start of the program on a generated register (XIUHE_BENCH_RECORDS
// records, 200,000 unless set), offscreen, the whole start-up as the program
// runs it: from the start to the login window on screen, and from the press
// of 进入 to the record counter written. The login is the real one (the
// password is checked), pressed at once or once the register is counted.
// Prints `name: value` lines; each figure is the median of a few starts, the
// first start warming the cache untimed.
#include "app/main_window.h"
#include "app/startup.h"
#include "audit/core/change_entries.h"
#include "platform/qt_platform.h"
#include "session/session.h"
#include "store/data_files.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/bench_output.h"
#include "support/generated_register.h"
#include "users/login_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

constexpr int starts = 5;

struct Start
{
    double loginShownMs = 0;
    double countedMs = 0; // from the login window shown to the register counted
    double counterMs = 0; // from 进入 to the counter written
};

// A data folder with first-run files and a register of `records` generated births.
void prepare(const QString &root, int records)
{
    platform::QtPlatform qtPlatform;
    session::Session session(root, qtPlatform.get(), audit::改动条目());
    const auto opened = store::openDataFiles(session.engine, root, QDate(2026, 12, 14), u"kite"_s);
    if (!opened.ok)
        fail(opened.message);
    const QString bulk = session.dataFile(u"bulk.kx"_s);
    QString error;
    if (!bench::writeGeneratedRegister(bulk, records, &error))
        fail(error);
    store::RecordHandle sj = session.engine.file(u"sj"_s);
    if (!sj.appendFrom(bulk))
        fail(sj.lastError());
    session.engine.closeAll();
    QFile::remove(bulk);
}

// One start of the program; waitForCount: the clerk types long enough for
// the register to be counted before pressing 进入.
Start startOnce(const QString &root, bool waitForCount)
{
    Start result;
    QElapsedTimer timer;
    platform::QtPlatform qtPlatform;
    app::StartupHooks hooks = app::StartupHooks::standard();
    hooks.errorLine = [](const QString &line) { fail(line); };
    session::Session *running = nullptr;
    hooks.login = [&](session::Session &session, QWidget *parent) {
        running = &session;
        users::登录窗口 login(session, parent);
        login.show();
        while (!login.isVisible() || !login.windowHandle() || !login.windowHandle()->isExposed())
            QApplication::processEvents();
        QApplication::processEvents();
        result.loginShownMs = timer.nsecsElapsed() / 1e6;
        const store::ConstRecordHandle sj = std::as_const(session.engine).file(u"sj"_s);
        if (waitForCount) {
            QElapsedTimer counting;
            counting.start();
            while (!sj.isCounted())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            result.countedMs = counting.nsecsElapsed() / 1e6;
        }
        auto *password = login.findChild<QLineEdit *>(u"编辑框2"_s);
        auto *enter = login.findChild<QAbstractButton *>(u"按钮1"_s);
        if (!password || !enter)
            fail(u"the login window has no 编辑框2 or 按钮1"_s);
        password->setText(u"kite"_s);
        timer.restart();
        enter->click();
        return login.result() == QDialog::Accepted;
    };
    hooks.runEventLoop = [&](app::主窗口 &window) {
        QApplication::processEvents();
        result.counterMs = timer.nsecsElapsed() / 1e6;
        const QString counter = window.状态面板(0)->text();
        const int count = running ? running->engine.file(u"sj"_s).recordCount() : -1;
        if (!counter.endsWith(u"/"_s + QString::number(count)))
            fail(u"the counter reads “%1”"_s.arg(counter));
        return 0;
    };
    timer.start();
    if (app::runProgram(qtPlatform.get(), root, hooks) != 0)
        fail(u"the program did not start"_s);
    return result;
}

// The raw side: SQLite counting the register's rows on a connection of its own.
double rawCountMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        fail(db.errorMessage());
    store::SqliteStatement count(db.handle(), u"SELECT count(*) FROM kx_records"_s);
    if (!count.isValid() || count.step() != SQLITE_ROW)
        fail(db.errorMessage());
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::prepareApplication(application);

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    const int records = bench::registerRecords();
    QElapsedTimer timer;
    timer.start();
    prepare(dir.path(), records);
    print("startup_records", records, 0);
    print("startup_generate_s", timer.elapsed() / 1000.0);

    startOnce(dir.path(), false); // warms the cache
    std::vector<double> shown, counter, countedCounter, counted, raw;
    for (int run = 0; run < starts; ++run) {
        const Start atOnce = startOnce(dir.path(), false);
        shown.push_back(atOnce.loginShownMs);
        counter.push_back(atOnce.counterMs);
        const Start typed = startOnce(dir.path(), true);
        shown.push_back(typed.loginShownMs);
        counted.push_back(typed.countedMs);
        countedCounter.push_back(typed.counterMs);
        raw.push_back(rawCountMs(QDir(dir.path()).filePath(u"data/sj.kx"_s)));
    }
    print("startup_login_ms", median(shown));
    print("startup_counter_ms", median(countedCounter));
    print("startup_counter_at_once_ms", median(counter));
    print("startup_counted_after_login_shown_ms", median(counted));
    print("startup_raw_count_ms", median(raw));
    return 0;
}
