/*
 * Answers what a certificate's serial may be used for, and writes the batches, issues and spoiled
 * forms that follow. Ledger methods get a store from 打开 for a single call and keep no handle, so
 * one call's answer can be out of date by the next. A print takes two steps: 打印前 reads the ledger
 * into a plan, and once the job has gone through 记下签发 turns that plan into a write. Changes take
 * the operator and the time from RunState and hand the store an audit entry built by 留痕.
 */
#include "session/form_ledger.h"

#include "ledger/core/ledger_file.h"
#include "server/pg_connection.h"
#include "server/server_ledger.h"
#include "session/run_state.h"
#include "session/serial_uses.h"
#include "store/audit_file.h"
#include "store/field_value.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace session {

namespace {

// Names the field a finding sends the clerk to, and is also the key the printed serial is read by,
// so it must match the register's field name exactly.
const QString 编号字段 = u"出生证编号"_s;

QString 时刻(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd HH:mm"_s);
}

// The record's live issue: its latest form not spoiled since.
std::optional<ledger::签发记录> 有效签发(const ledger::LedgerStore &file, qint64 recordId)
{
    const QList<ledger::签发记录> issues = file.记录签发(recordId);
    // Walks from the end because the list is taken as oldest first. If A was issued, spoiled and
    // replaced by B, B is returned; once B is spoiled too there is no live issue, and 打印前 plans a
    // fresh one.
    for (auto it = issues.crbegin(); it != issues.crend(); ++it)
        if (file.状态(it->编号).状况 == ledger::证件状况::已签发)
            return *it;
    return std::nullopt;
}

QString 打印内容(const RunState &session, const store::RecordRow &record)
{
    QStringList lines;
    for (const store::字段定义 &field : std::as_const(session.engine).file(store::别名::sj).fields())
        lines << field.name + u'：' + store::values::shown(record.value(field.name));
    return lines.join(u'\n');
}

} // namespace

QString 状态文字(const ledger::证件状态 &state)
{
    // The texts carry no subject, since callers put the serial in front and may add an ending:
    // “已于…签发” becomes “…签发给另一条记录”. A change of wording has to fit those sentences too.
    switch (state.状况) {
    case ledger::证件状况::在库:
        return u"在库"_s;
    case ledger::证件状况::不在库存:
        return u"不在已入库的空白证件中"_s;
    case ledger::证件状况::已签发:
        return u"已于%1由%2签发"_s.arg(时刻(state.时间), state.操作员);
    case ledger::证件状况::已作废:
        return u"已于%1由%2登记为废证"_s.arg(时刻(state.时间), state.操作员);
    }
    return {};
}

证件台账::证件台账(RunState &run) : m_run(run)
{
}

QString 证件台账::文件() const
{
    return m_run.dataFile(ledger::LedgerFile::fileName());
}

std::unique_ptr<ledger::LedgerStore> 证件台账::打开(bool create, QString *error) const
{
    // With a server configured, create plays no part and a lost connection never falls back to the
    // local file: a workstation would otherwise check and record against a ledger the others don't
    // share.
    if (m_run.服务器) {
        if (auto connection = m_run.服务器->connection(); connection && m_run.服务器->isConnected())
            return std::make_unique<server::ServerLedger>(std::move(connection));
        if (error)
            *error = u"与服务器“%1”的连接已断开，空白证件台账暂时不能使用。"_s.arg(m_run.服务器->address());
        return nullptr;
    }
    auto file = std::make_unique<ledger::LedgerFile>();
    // A ward that keeps no ledger pays one look at the folder for it.
    if (!create && !QFileInfo::exists(文件())) {
        if (error)
            *error = u"还没有证件入库！"_s;
        return nullptr;
    }
    if (!file->open(文件(), create, error))
        return nullptr;
    // Set before any caller gets the store, because changes hand their audit entries to the ledger
    // rather than writing the trail themselves.
    file->随日志写入(m_run.dataFile(store::audit::trailFileName));
    return file;
}

bool 证件台账::已启用() const
{
    const auto store = 打开(false);
    return store && store->已启用();
}

std::optional<数据问题> 证件台账::检查编号(const QString &serial, qint64 recordId, bool printing, bool voided) const
{
    const std::optional<数据问题> ledger = 台账检查(serial, recordId, printing);
    // A voided record will never be printed: it takes no form from anyone.
    const std::optional<数据问题> used = voided ? std::nullopt : 编号已用于其他记录(m_run, serial, recordId);
    // At most one check found something here: that finding is returned, or nothing when both
    // passed.
    if (!ledger || !used)
        return ledger ? ledger : used;
    // One serial, one finding: the clerk answers one question about it.
    return 数据问题{{编号字段}, ledger->说明 + used->说明};
}

std::optional<数据问题> 证件台账::台账检查(const QString &serial, qint64 recordId, bool printing) const
{
    QString why;
    const auto file = 打开(false, &why);
    // A shared ledger out of reach is no ledger out of use: the clerk is told
    // the serial went unchecked rather than left to think it passed.
    if (!file && m_run.服务器 && !serial.trimmed().isEmpty())
        return 数据问题{{编号字段}, why + u"出生证编号%1没有按台账核对。"_s.arg(serial.trimmed())};
    if (!file || !file->已启用())
        return std::nullopt;
    const QString text = serial.trimmed();
    // A save may leave the serial blank without a question. A print is questioned, because 打印前
    // plans 不记 for a blank serial and the form used would leave no issue behind.
    if (text.isEmpty())
        return printing ? std::optional<数据问题>(数据问题{{编号字段}, u"出生证编号为空，这次打印不会记入签发记录。"_s})
                        : std::nullopt;
    const ledger::证件状态 state = file->状态(text);
    switch (state.状况) {
    case ledger::证件状况::在库:
        return std::nullopt;
    case ledger::证件状况::已签发:
        // Saving or reprinting record 12 on its own serial passes. An unsaved record has id 0,
        // which must not count as a match with a state that names no record.
        if (state.记录 == recordId && recordId != 0)
            return std::nullopt;
        return 数据问题{{编号字段}, u"出生证编号%1%2给另一条记录。"_s.arg(text, 状态文字(state))};
    case ledger::证件状况::已作废:
    case ledger::证件状况::不在库存:
        break;
    }
    return 数据问题{{编号字段}, u"出生证编号%1%2。"_s.arg(text, 状态文字(state))};
}

QString 证件台账::入库(ledger::入库批次 batch)
{
    // Checked before the ledger is opened with create set, so a refused operator doesn't bring a
    // new ledger file into being.
    if (!m_run.是管理员())
        return u"对不起，只有管理员才能登记证件入库！"_s;
    batch.操作员 = m_run.当前操作员;
    batch.时间 = m_run.platform.clock.now();
    QString error;
    const auto file = 打开(true, &error);
    if (!file)
        return error;
    // The store gets only a raw pointer, so entry has to live until the write returns.
    const auto entry = m_run.留痕.入库(m_run.经手方(), batch);
    return file->入库(batch, entry.get());
}

QString 证件台账::登记废证(const QString &serial, const QString &reason, const QString &note)
{
    QString error;
    const auto file = 打开(false, &error);
    if (!file && m_run.服务器)
        return error;
    if (!file || !file->已启用())
        return u"还没有证件入库，不能登记废证！"_s;
    const ledger::证件状态 state = file->状态(serial);
    const ledger::废证记录 spoiled{0,
                                   serial.trimmed(),
                                   reason,
                                   note.trimmed(),
                                   state.状况 == ledger::证件状况::已签发 ? state.记录 : 0,
                                   m_run.当前操作员,
                                   m_run.platform.clock.now()};
    const auto entry = m_run.留痕.废证(m_run.经手方(), spoiled);
    return file->作废(spoiled, entry.get());
}

证件台账::打印安排 证件台账::打印前(qint64 recordId, const QString &serial) const
{
    打印安排 plan;
    if (serial.trimmed().isEmpty() || recordId == 0)
        return plan;
    const auto file = 打开(false);
    if (!file || !file->已启用())
        return plan;
    // With live form 100, a print on 100 is 同证重印 and one on 101 is 换证. For 换证 the plan's 方式 and 原因
    // stay empty: they depend on why the old form is spoiled, which 记下签发 is told later.
    if (const auto live = 有效签发(*file, recordId)) {
        plan.原签发 = *live;
        plan.情形 = live->编号 == serial.trimmed() ? 打印安排::种类::同证重印 : 打印安排::种类::换证;
        return plan;
    }
    plan.情形 = 打印安排::种类::签发;
    const QList<ledger::废证记录> spoiled = file->记录废证(recordId);
    if (spoiled.isEmpty()) {
        plan.方式 = ledger::签发方式::首次签发;
    } else {
        // The latest spoiled form decides: 遗失 makes this print a 补发, any other reason a 换发.
        const ledger::废证记录 &last = spoiled.constLast();
        plan.方式 = last.原因 == ledger::废证原因::遗失 ? ledger::签发方式::补发 : ledger::签发方式::换发;
        plan.原因 =
            u"原证件%1作废：%2"_s.arg(last.编号, last.说明.isEmpty() ? last.原因 : last.原因 + u"，"_s + last.说明);
    }
    return plan;
}

bool 证件台账::记入签发(const 打印安排 &plan)
{
    return plan.情形 == 打印安排::种类::签发 || plan.情形 == 打印安排::种类::换证;
}

QString 证件台账::记下签发(const 打印安排 &plan, qint64 recordId, const store::RecordRow &printed,
                           const QString &spoilReason, const QString &spoilNote,
                           const store::AuditCompanion *printEntry)
{
    if (!记入签发(plan))
        return {};
    QString error;
    const auto file = 打开(false, &error);
    if (!file)
        return error;
    // Read once for both records. The issue is built before the spoil, so separate readings could
    // date the reissue earlier and 记录历史 would list it first.
    const QDateTime now = m_run.platform.clock.now();
    ledger::签发记录 issue{0,   printed.text(编号字段).trimmed(), recordId, plan.方式, plan.原因, m_run.当前操作员,
                           now, 打印内容(m_run, printed)};
    const QString babyName = printed.text(u"新生儿姓名"_s);
    if (plan.情形 == 打印安排::种类::签发) {
        const auto entry = m_run.留痕.签发(m_run.经手方(), issue, babyName);
        return file->签发(issue, {printEntry, entry.get()});
    }
    const ledger::废证记录 spoiled{0,        plan.原签发.编号, spoilReason, spoilNote.trimmed(),
                                   recordId, m_run.当前操作员, now};
    // Must precede the building of issueEntry, which takes its content from issue; the plan left
    // both values empty for 换证.
    issue.方式 = spoilReason == ledger::废证原因::遗失 ? ledger::签发方式::补发 : ledger::签发方式::换发;
    issue.原因 = u"原证件%1作废：%2"_s.arg(
        spoiled.编号, spoiled.说明.isEmpty() ? spoiled.原因 : spoiled.原因 + u"，"_s + spoiled.说明);
    const auto spoilEntry = m_run.留痕.废证(m_run.经手方(), spoiled);
    const auto issueEntry = m_run.留痕.签发(m_run.经手方(), issue, babyName);
    return file->换证(spoiled, issue, {printEntry, spoilEntry.get(), issueEntry.get()});
}

QList<ledger::入库批次> 证件台账::批次() const
{
    const auto file = 打开(false);
    return file ? file->批次() : QList<ledger::入库批次>{};
}

QList<ledger::签发记录> 证件台账::签发页(qint64 beforeId, int limit) const
{
    const auto file = 打开(false);
    return file ? file->签发页(beforeId, limit) : QList<ledger::签发记录>{};
}

QList<ledger::废证记录> 证件台账::废证() const
{
    const auto file = 打开(false);
    return file ? file->废证() : QList<ledger::废证记录>{};
}

QList<证件台账::历史行> 证件台账::记录历史(const QString &serial) const
{
    QList<历史行> lines;
    // A blank serial belongs to no record's history, so the ledger isn't even opened for it.
    const auto file = serial.trimmed().isEmpty() ? nullptr : 打开(false);
    if (!file)
        return lines;
    for (const qint64 record : file->编号所属记录(serial)) {
        for (const ledger::签发记录 &issue : file->记录签发(record))
            lines.append({issue.编号, issue.方式, issue.原因, issue.操作员, issue.时间});
        for (const ledger::废证记录 &spoiled : file->记录废证(record))
            lines.append({spoiled.编号, u"作废"_s,
                          spoiled.说明.isEmpty() ? spoiled.原因 : spoiled.原因 + u"，"_s + spoiled.说明, spoiled.操作员,
                          spoiled.时间});
    }
    // A spoil and the reissue it led to share a second: the spoil comes first.
    std::stable_sort(lines.begin(), lines.end(), [](const 历史行 &a, const 历史行 &b) {
        // Two entries of the same kind and time compare as equal, and the stable sort leaves them
        // in the order they were appended.
        if (a.时间 != b.时间)
            return a.时间 < b.时间;
        return a.事项 == u"作废"_s && b.事项 != u"作废"_s;
    });
    return lines;
}

ledger::对账结果 证件台账::对账(const QDate &from, const QDate &to) const
{
    QString error;
    const auto file = 打开(false, &error);
    if (!file) {
        ledger::对账结果 result;
        result.错误 = error;
        return result;
    }
    return ledger::对账(*file, from, to);
}

std::function<ledger::对账结果()> 证件台账::对账任务(const QDate &from, const QDate &to) const
{
    if (!m_run.服务器)
        // Each reconciliation opens the file anew; the session's paths stay as they are meanwhile.
        return [&run = m_run, from, to] { return 证件台账(run).对账(from, to); };
    // Everything the task needs from the shared server object is copied now, on the calling
    // thread. The connected flag is therefore the state when the task was made, not when it runs.
    const QString uri = m_run.服务器->uri();
    const bool connected = m_run.服务器->isConnected();
    const QString address = m_run.服务器->address();
    return [uri, connected, address, from, to] {
        ledger::对账结果 result;
        if (!connected) {
            result.错误 = u"与服务器“%1”的连接已断开，空白证件台账暂时不能使用。"_s.arg(address);
            return result;
        }
        // A failed open puts its message straight into the result, which is then returned as it
        // stands.
        std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(uri, &result.错误);
        if (!connection)
            return result;
        return ledger::对账(server::ServerLedger(std::move(connection)), from, to);
    };
}

} // namespace session
