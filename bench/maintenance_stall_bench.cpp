// The longest the window stops answering during backup, restore and merge of
// a data folder of generated certificates (200,000, or XIUHE_BENCH_RECORDS),
// each run from its own window as the clerk runs it: the path typed into the
// box, the button pressed, the closing box answered. Measured on the GUI
// thread by a timer due every millisecond, from the press until the box
// saying how it went:
//   backup_max_stall_ms, restore_max_stall_ms, merge_max_stall_ms
#include "audit/core/change_entries.h"
#include "maintenance/backup_window.h"
#include "maintenance/merge_window.h"
#include "maintenance/restore_window.h"
#include "platform/qt_platform.h"
#include "session/session.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "support/bench_output.h"
#include "support/generated_register.h"
#include "support/stall_meter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using bench::fail;
using bench::print;

namespace {

// A session on a data folder, logged in as the administrator.
struct Ward
{
    Ward(const QString &root, platform::QtPlatform &qtPlatform) : context(root, qtPlatform.get(), audit::改动条目())
    {
        const store::DataFilesResult opened = store::openDataFiles(context.engine, root, QDate(2025, 1, 1), u"kite"_s);
        if (!opened.ok)
            fail(opened.message);
        context.当前操作员 = u"超级用户"_s;
        context.当前操作员类型 = store::操作员类型::管理员;
    }
    session::Session context;
};

// Presses the window's go button with the path in its box; every box shown
// meanwhile is answered as a clerk going ahead would. Returns the longest stall
// from the press until the first box.
double run(QDialog &window, const QString &box, const QString &button, const QString &path, QStringList *boxes)
{
    window.show();
    QApplication::processEvents();
    auto *edit = window.findChild<QLineEdit *>(box);
    auto *go = window.findChild<QPushButton *>(button);
    if (!edit || !go)
        fail(u"no %1 or %2 in %3"_s.arg(box, button, window.objectName()));
    edit->setText(path);
    bench::StallMeter meter;
    double longest = -1;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        if (longest < 0) {
            meter.stop();
            longest = meter.longestMs();
        }
        *boxes << shown->text();
        QAbstractButton *yes = shown->button(QMessageBox::Yes);
        (yes ? yes : shown->defaultButton() ? shown->defaultButton() : shown->buttons().first())->click();
    });
    answer.start();
    meter.start();
    go->click();
    if (longest < 0) {
        meter.stop();
        longest = meter.longestMs();
    }
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    store::passwords::useFastCostForTests();
    const int recordCount = bench::registerRecords();
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    const QString root = dir.filePath(u"ward"_s);
    if (QString error; !bench::writeGeneratedWard(root, recordCount, &error))
        fail(error);
    print("records", recordCount, 0);
    platform::QtPlatform qtPlatform;
    const QString archive = dir.filePath(u"backup.cssj"_s);
    QStringList boxes;
    {
        Ward ward(root, qtPlatform);
        maintenance::数据备份窗口 backup(ward.context);
        print("backup_max_stall_ms", run(backup, u"编辑框1"_s, u"按钮17"_s, archive, &boxes));
        maintenance::数据恢复窗口 restore(ward.context);
        print("restore_max_stall_ms", run(restore, u"编辑框2"_s, u"按钮21"_s, archive, &boxes));
        ward.context.engine.closeAll();
    }
    {
        Ward small(dir.filePath(u"small"_s), qtPlatform);
        maintenance::数据合并窗口 merge(small.context);
        print("merge_max_stall_ms", run(merge, u"编辑框2"_s, u"按钮21"_s, archive, &boxes));
        small.context.engine.closeAll();
    }
    if (!boxes.filter(u"失败"_s).isEmpty())
        fail(boxes.join(u" | "_s));
    return 0;
}
