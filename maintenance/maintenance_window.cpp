/*
 * Lays out a dialog from the names and texts a subclass passes in, and turns its go button into a
 * call of the subclass's 执行. Work reaches the progress bar by two paths: 响应 is called on the
 * window's own thread and processes events between steps, while 在后台执行 gives the work a thread and
 * follows its percentage with a timer. Both keep user input out of the event loop, and the busy
 * flag refuses closing.
 */
#include "maintenance/maintenance_window.h"

#include "maintenance/file_filter.h"
#include "platform/placed_controls.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/record_engine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

using platform::新按钮;

// About a frame: the window answers as if nothing else were going on.
constexpr int 响应间隔毫秒 = 16;
const QString 默认扩展名 = u"cssj"_s;

} // namespace

const QString 维护窗口::文件过滤器 = u"出生证明数据文件(*.cssj)|*.cssj"_s;

维护窗口::维护窗口(session::Session &session, const 外观 &look, QWidget *parent)
    : QDialog(parent), m_session(session), m_对话框标题(look.对话框标题), m_保存对话框(look.保存对话框)
{
    platform::设为固定窗口(this, look.标题, {318, 196});

    // Each control is owned by its Qt parent, so nothing is deleted by hand; coordinates count
    // from the parent's corner, not the window's.
    m_外框 = new QGroupBox(look.外框标题, this);
    m_外框->setObjectName(look.外框名);
    m_外框->setGeometry(4, 7, 304, 154);
    m_内框 = new QGroupBox(look.内框标题, m_外框);
    m_内框->setObjectName(look.内框名);
    m_内框->setGeometry(3, 16, 297, 64);

    m_编辑框 = new QLineEdit(m_内框);
    m_编辑框->setObjectName(look.编辑框名);
    m_编辑框->setGeometry(3, 24, 231, 18);
    m_选择按钮 = 新按钮(m_内框, look.选择按钮名, u"选择..."_s, {237, 24, 51, 20});

    m_进度条 = new QProgressBar(m_外框);
    m_进度条->setObjectName(look.进度条名);
    m_进度条->setGeometry(3, 90, 297, 19);
    m_进度条->setRange(0, 100);
    m_进度条->setValue(0);
    m_进度条->setTextVisible(false);

    m_执行按钮 = 新按钮(m_外框, look.执行按钮名, look.执行文字, {48, 118, 68, 24});
    m_返回按钮 = 新按钮(m_外框, look.返回按钮名, u"返回(&N)"_s, {192, 118, 68, 24});

    connect(m_选择按钮, &QPushButton::clicked, this, [this] { 选择文件(); });
    connect(m_执行按钮, &QPushButton::clicked, this, [this] { 执行(); });
    connect(m_返回按钮, &QPushButton::clicked, this, [this] { reject(); });
    m_编辑框->setFocus();
}

维护窗口::~维护窗口() = default;

QString 维护窗口::路径() const
{
    return m_编辑框->text();
}

void 维护窗口::设置路径(const QString &path)
{
    m_编辑框->setText(QDir::toNativeSeparators(path));
}

void 维护窗口::设置进度(int value)
{
    m_进度条->setValue(value);
}

保持响应 维护窗口::响应(int from)
{
    // Started here because elapsed() means nothing on a timer that never ran.
    m_上次响应.start();
    // The function keeps a pointer to this window and must not outlive it. With from = 20, a
    // percent of 50 sets the bar to 20 + 80 * 50 / 100 = 60; -1 leaves the bar alone.
    return [this, from](int percent) {
        // The bar goes from where it stands to 100 as the work goes on.
        if (percent >= 0)
            m_进度条->setValue(from + (100 - from) * percent / 100);
        // Only painting and timers (the status bar clock): a click now could
        // start a second run over files this one has closed.
        if (m_上次响应.elapsed() >= 响应间隔毫秒) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Restarted after the events, so time spent painting does not count towards the next
            // interval.
            m_上次响应.restart();
        }
    };
}

口令来源 维护窗口::问口令()
{
    // The path is read when the work asks, not when this function is made.
    return [this] { return m_session.platform.passphrases.passphraseFor(this, 路径()); };
}

登记维护::窗口配合 维护窗口::配合()
{
    return {[this](int from, const 登记维护::后台工作 &work) { 在后台执行(from, work); }, [this] { 等登记册计数(); },
            [this](const std::function<void()> &step) { 在此执行(step); }};
}

void 维护窗口::在后台执行(int from, const 登记维护::后台工作 &work)
{
    // Written by the worker and read on this thread; -1 until the first figure, which leaves the
    // bar where it stands.
    std::atomic<int> percent = -1;
    const 保持响应 feedback([&percent](int value) {
        if (value >= 0)
            percent = value;
    });
    const 口令来源 ask = 问口令();
    // The worker is blocked until the step has run here, so the step can fill the worker's local
    // variable by reference.
    const 口令来源 askHere = [this, &ask] {
        std::optional<platform::口令> answer;
        在此执行([&] { answer = ask(); });
        return answer;
    };
    QEventLoop loop;
    QTimer bar;
    bar.setInterval(响应间隔毫秒);
    const auto follow = [this, from, &percent] {
        if (const int value = percent.load(); value >= 0)
            m_进度条->setValue(from + (100 - from) * value / 100);
    };
    connect(&bar, &QTimer::timeout, this, follow);
    std::unique_ptr<QThread> worker(QThread::create([&] { work(feedback, askHere); }));
    // The signal comes from the worker's thread, so quit is queued to this one: even work that
    // ends before exec() is entered ends the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    bar.start();
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread is really over; the work holds references to
    // the locals above, so they must not go before it.
    worker->wait();
    // The last figure may have come after the timer's last tick.
    follow();
}

void 维护窗口::在此执行(const std::function<void()> &step)
{
    // A blocking queued call to one's own thread would deadlock, hence the direct call.
    if (thread() == QThread::currentThread())
        step();
    else
        QMetaObject::invokeMethod(this, step, Qt::BlockingQueuedConnection);
}

void 维护窗口::等登记册计数()
{
    const store::RecordHandle sj = m_session.engine.file(store::别名::sj);
    // Bounded: should the idle steps stop, the count is read at once after all.
    const QDeadlineTimer enough(10'000);
    // A register that is not open ends the wait at once.
    while (sj.isOpen() && !sj.isCounted() && !enough.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 响应间隔毫秒);
}

void 维护窗口::选择文件()
{
    auto &files = m_session.platform.files;
    const QString filter = Qt文件过滤器(文件过滤器);
    QString chosen = m_保存对话框 ? files.saveFileName(this, m_对话框标题, 路径(), filter)
                                  : files.openFileName(this, m_对话框标题, 路径(), filter);
    // A cancelled dialog leaves what the box held.
    if (chosen.isEmpty())
        return;
    // When opening, an existing file without an extension is taken as it is; when saving, one is
    // added regardless, so "backup" becomes "backup.cssj".
    if (QFileInfo(chosen).suffix().isEmpty() && (m_保存对话框 || !QFileInfo::exists(chosen)))
        chosen += u'.' + 默认扩展名;
    m_编辑框->setText(chosen);
}

void 维护窗口::设置忙(bool busy)
{
    m_忙 = busy;
    for (QWidget *control : {static_cast<QWidget *>(m_编辑框), static_cast<QWidget *>(m_选择按钮),
                             static_cast<QWidget *>(m_执行按钮), static_cast<QWidget *>(m_返回按钮)})
        control->setEnabled(!busy);
}

维护窗口::工作中::工作中(维护窗口 &window) : m_window(window)
{
    m_window.设置忙(true);
}

维护窗口::工作中::~工作中()
{
    m_window.设置忙(false);
}

// Escape and the 返回 button both arrive here; the title bar's close button goes through closeEvent
// first.
void 维护窗口::reject()
{
    if (!m_忙)
        QDialog::reject();
}

void 维护窗口::closeEvent(QCloseEvent *event)
{
    if (m_忙)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace maintenance
