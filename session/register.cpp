#include "session/register.h"

#include "audit/core/record_events.h"
#include "session/aliases.h"
#include "session/rights.h"
#include "session/session.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::Icon;

namespace session {

namespace {

const QString 全部记录 = u"全部记录"_s;
const QString 操作员字段 = u"该记录操作员"_s;

int 限定(int recordNumber, int count)
{
    return std::clamp(recordNumber, count > 0 ? 1 : 0, count);
}

操作结果 拒绝(操作结果::状况 why, const QString &text, const QString &title = {}, Icon icon = Icon::None,
              const QString &focus = {})
{
    return 操作结果{why, text, title, icon, focus};
}

} // namespace

Register::Register(Session &session) : m_session(session), m_shown(别名::sj), m_记录范围(全部记录)
{
}

QString Register::登记册别名()
{
    return 别名::sj;
}

store::ConstRecordHandle Register::显示文件() const
{
    return std::as_const(m_session.engine).file(m_shown);
}

store::RecordHandle Register::显示()
{
    return m_session.engine.file(m_shown);
}

store::RecordHandle Register::登记册()
{
    return m_session.engine.file(别名::sj);
}

store::ConstRecordHandle Register::登记册() const
{
    return std::as_const(m_session.engine).file(别名::sj);
}

const store::RecordRow &Register::当前记录() const
{
    return 显示文件().currentRow();
}

int Register::记录号() const
{
    return 显示文件().recordNumber();
}

int Register::记录数() const
{
    return 显示文件().recordCount();
}

int Register::登记记录数() const
{
    return 登记册().recordCount();
}

QString Register::计数文字() const
{
    return u" 记录数："_s + QString::number(记录号()) + u'/' + QString::number(记录数());
}

QString Register::登记册总数提示() const
{
    return u"共有"_s + QString::number(登记记录数()) + u"条记录！"_s;
}

QString Register::普通操作员提示() const
{
    return u" 操作员："_s + m_session.当前操作员;
}

void Register::设置记录提示(const QString &text)
{
    m_记录提示 = text;
    emit recordHintChanged(text);
}

void Register::设置操作员提示(const QString &text)
{
    m_操作员提示 = text;
    emit operatorHintChanged(text);
}

void Register::写入失败后()
{
    // A server found gone is told about once, and tried again until it is back.
    if (m_session.服务器)
        m_session.服务器->checkConnection();
}

void Register::显示了记录()
{
    emit recordShown();
    // The form has just read it: a change saved later is checked against
    // what the clerk saw, not against a re-read made meanwhile.
    显示().noteShown();
    m_显示的登记记录 = 查询模式() ? 0 : 登记册().recordId();
}

void Register::刷新列表()
{
    m_返回记录号 = 记录号();
    emit listChanged();
}

void Register::全部刷新()
{
    显示了记录();
    emit counterChanged(计数文字());
    刷新列表();
}

// ---------------------------------------------------------------- the way in and out

void Register::登录后显示()
{
    m_shown = 别名::sj;
    m_记录范围 = 全部记录;
    // An ordinary user's panel has no leading blank; a query left shows one.
    设置操作员提示(m_session.是管理员() ? 普通操作员提示() : u"操作员："_s + m_session.当前操作员);
    显示了记录();
    设置记录提示(登记册总数提示());
    刷新列表();
    emit counterChanged(计数文字());
}

void Register::显示登记册(int recordNumber)
{
    m_shown = 别名::sj;
    m_记录范围 = 全部记录;
    store::RecordHandle sj = 登记册();
    // A number taken in a result, or in a register that has since shrunk,
    // still lands on a record of the register.
    sj.moveTo(限定(recordNumber, sj.recordCount()));
}

void Register::离开查询()
{
    if (!查询模式())
        return;
    显示登记册(m_返回记录号);
    设置操作员提示(普通操作员提示());
    全部刷新();
    设置记录提示(登记册总数提示());
}

int Register::回到登记册()
{
    if (查询模式()) {
        显示登记册(m_返回记录号);
        设置操作员提示(普通操作员提示());
    }
    return 记录号();
}

void Register::重新显示登记册(int recordNumber)
{
    显示登记册(recordNumber);
    全部刷新();
    设置记录提示(登记册总数提示());
}

void Register::进入查询(const QString &resultAlias, const QString &记录范围)
{
    m_shown = resultAlias;
    m_记录范围 = 记录范围;
    显示().first();
    emit counterChanged(计数文字());
    显示了记录();
    设置记录提示(u"符合条件有"_s + QString::number(记录数()) + u"条！"_s);
    刷新列表();
    设置操作员提示(普通操作员提示() + u"    右键单击退出查询！"_s);
}

void Register::查询未找到()
{
    const bool wasQuery = 查询模式();
    m_session.engine.close(别名::cx);
    m_session.engine.close(别名::cx1);
    显示登记册(m_返回记录号);
    显示了记录();
    emit counterChanged(计数文字());
    // The list, the label and the panel still belong to the earlier result,
    // whose files are now closed.
    if (wasQuery) {
        刷新列表();
        设置记录提示(登记册总数提示());
        设置操作员提示(普通操作员提示());
    }
}

void Register::查询已取消()
{
    设置记录提示(u"共有"_s + QString::number(记录数()) + u"条记录！"_s);
}

// ---------------------------------------------------------------- moving

bool Register::跳到(int target, bool atEnd, const QString &refusalText, QString *refusal)
{
    if (atEnd) {
        *refusal = refusalText;
        return false;
    }
    显示().moveTo(target);
    显示了记录();
    emit counterChanged(计数文字());
    return true;
}

bool Register::首记录(QString *refusal)
{
    return 跳到(1, 记录号() == 1, u"已到首记录！"_s, refusal);
}

bool Register::尾记录(QString *refusal)
{
    return 跳到(记录数(), 记录号() == 记录数(), u"已到尾记录！"_s, refusal);
}

bool Register::上一记录(QString *refusal)
{
    return 跳到(记录号() - 1, 记录号() == 1, u"前面已无记录！"_s, refusal);
}

bool Register::下一记录(QString *refusal)
{
    return 跳到(记录号() + 1, 记录号() == 记录数(), u"后面已无记录！"_s, refusal);
}

bool Register::移到(int recordNumber)
{
    QString unused;
    return 跳到(recordNumber, 记录号() == recordNumber, {}, &unused);
}

// ---------------------------------------------------------------- record operations

bool Register::选择登记记录()
{
    // A second query condition copies from the first result, so the way back
    // may take two steps; the bound only guards against a damaged link.
    QString alias = m_shown;
    for (int step = 0; alias != 别名::sj; ++step) {
        const store::RecordHandle copy = m_session.engine.file(alias);
        const qint64 sourceId = copy.sourceRecordId();
        const QString source = QFileInfo(copy.sourcePath()).completeBaseName();
        if (step >= 4 || sourceId == 0 || source.isEmpty() || !m_session.engine.isOpen(source))
            return false;
        store::RecordHandle original = m_session.engine.file(source);
        const int recordNumber = original.recordNumberOfId(sourceId);
        if (recordNumber == 0)
            return false;
        original.moveTo(recordNumber);
        alias = source;
    }
    return true;
}

store::RecordRow Register::开始新增()
{
    m_session.editModes.开始新增();
    m_返回记录号 = 记录号();
    store::RecordHandle 模板 = m_session.engine.file(别名::mr);
    模板.first();
    return 模板.currentRow();
}

std::optional<操作结果> Register::保存被放弃(const QVariantList &values, const 仍要保存 &confirm) const
{
    const QList<数据问题> findings = 数据检查(values, m_session.platform.clock.now());
    if (findings.isEmpty() || confirm(findings))
        return std::nullopt;
    return 拒绝(操作结果::状况::已放弃, {}, {}, Icon::None, findings.first().字段.first());
}

操作结果 Register::保存新增(const QVariantList &values, const 输入 &typed, const 仍要保存 &confirm)
{
    using 状况 = 操作结果::状况;
    if (const auto refusal = 保存检查(SaveKind::新增, typed))
        return 拒绝(状况::未通过, refusal->text, refusal->title, refusal->icon, refusal->focus);
    if (const auto declined = 保存被放弃(values, confirm))
        return *declined;
    store::RecordHandle sj = 登记册();
    const audit::写入随改动 entry = audit::新增条目(m_session, sj.fields(), values);
    if (!sj.add(values, &entry)) {
        写入失败后();
        // The engine names the field it refused (too wide, or a character GBK
        // cannot hold); without that the clerk cannot tell what to correct.
        QString text = u"加入记录失败！"_s;
        if (!sj.lastError().isEmpty())
            text += u'\n' + sj.lastError();
        return 拒绝(状况::失败, text, u"错误"_s, Icon::Error);
    }
    m_session.editModes.新增已保存();
    m_显示的登记记录 = sj.recordId();
    // The new record is in the register, not in the result in view: the
    // register comes into view at it, so what the clerk changes, voids or
    // deletes next is this very record.
    if (查询模式()) {
        m_shown = 别名::sj;
        m_记录范围 = 全部记录;
        设置操作员提示(普通操作员提示());
    }
    emit counterChanged(计数文字());
    刷新列表();
    设置记录提示(登记册总数提示());
    return {};
}

操作结果 Register::保存修改(const QVariantList &values, const 输入 &typed, const 仍要保存 &confirm)
{
    using 状况 = 操作结果::状况;
    if (!选择登记记录())
        return 拒绝(状况::不存在, u"该记录在登记册中已不存在，不能保存！"_s, u"错误"_s, Icon::Error);
    store::RecordHandle sj = 登记册();
    if (!有权改动(m_session, sj.readText(操作员字段))) {
        m_session.editModes.修改被拒();
        return 拒绝(状况::无权, u"对不起，您无权更改！"_s);
    }
    if (const auto refusal = 保存检查(SaveKind::修改, typed))
        return 拒绝(状况::未通过, refusal->text, refusal->title, refusal->icon, refusal->focus);
    // A voided certificate stays voided: nothing on the form can revive it.
    QVariantList written = values;
    const store::FieldList fields = sj.fields();
    for (qsizetype i = 0; i < fields.size() && i < written.size(); ++i)
        if (fields.at(i).name == u"是否作废"_s && sj.readLogical(fields.at(i).name))
            written[i] = true;
    if (const auto declined = 保存被放弃(written, confirm))
        return *declined;
    const audit::写入随改动 entry = audit::修改条目(m_session, fields, sj.currentRow(), written);
    if (!sj.write(written, &entry)) {
        写入失败后();
        return 拒绝(状况::失败, u"修改记录失败！原因为“"_s + sj.lastError() + u"”。"_s, u"错误"_s, Icon::Error);
    }
    // The shown copy of a query result gets the same values, so the result
    // in view does not contradict the register.
    if (查询模式())
        显示().write(written);
    显示了记录();
    刷新列表();
    m_session.editModes.修改已保存();
    m_返回记录号 = 记录号();
    if (!查询模式())
        设置记录提示(登记册总数提示()); // a hint that it changed elsewhere is settled
    return 拒绝(状况::完成, u"修改成功！"_s, {}, Icon::Information);
}

void Register::撤消编辑()
{
    if (m_session.editModes.正在新增())
        显示().moveTo(m_返回记录号);
    显示了记录();
    m_session.editModes.撤消();
    if (!查询模式())
        设置记录提示(登记册总数提示());
}

操作结果 Register::删除(const std::function<bool()> &confirm)
{
    using 状况 = 操作结果::状况;
    // The register keeps one record, whatever is in view.
    if (登记记录数() == 1)
        return 拒绝(状况::未通过, u"这是最后一条记录，不能删除！"_s);
    if (!选择登记记录())
        return 拒绝(状况::不存在, u"该记录在登记册中已不存在，不能删除！"_s, u"错误"_s, Icon::Error);
    store::RecordHandle sj = 登记册();
    if (!有权改动(m_session, sj.readText(操作员字段)))
        return 拒绝(状况::无权, u"对不起，您无权删除！"_s);
    if (!confirm())
        return 拒绝(状况::已放弃, {});
    const auto failed = [](const QString &why) {
        return 拒绝(状况::失败, u"删除记录失败！原因为“"_s + why + u"”。"_s, u"错误"_s, Icon::Error);
    };
    const audit::写入随改动 entry = audit::删除条目(m_session, sj.fields(), sj.currentRow());
    sj.deleteCurrent();
    // Nothing was deleted: the clerk stays on the record, which is still there.
    if (!sj.purge(&entry)) {
        写入失败后();
        return failed(sj.lastError());
    }

    操作结果 outcome;
    if (查询模式()) {
        // The copy in view goes too, or the result would list a record that is gone.
        store::RecordHandle shown = 显示();
        shown.deleteCurrent();
        if (!shown.purge())
            outcome = failed(shown.lastError());
        // An emptied result has nothing left to show: the register comes back.
        if (shown.recordCount() == 0) {
            显示登记册(m_返回记录号);
            设置操作员提示(普通操作员提示());
        }
    }
    设置记录提示(登记册总数提示());
    显示().last();
    显示了记录();
    emit counterChanged(计数文字());
    刷新列表();
    return outcome;
}

操作结果 Register::作废框单击()
{
    const bool found = 选择登记记录();
    if (!found || !有权改动(m_session, 登记册().readText(操作员字段)))
        return 拒绝(操作结果::状况::无权, u"对不起，您无权更改！"_s);
    if (m_session.editModes.mode() == EditMode::浏览)
        m_session.editModes.进入修改();
    return {};
}

// ---------------------------------------------------------------- other workstations

void Register::别处已改动(const QString &alias, const QSet<qint64> &ids)
{
    if (alias != 别名::sj)
        return;
    if (查询模式()) {
        // The result in view is this workstation's own copy: it stays as the
        // query found it; the way back lands on a record that still exists.
        m_返回记录号 = 限定(m_返回记录号, 登记记录数());
        return;
    }
    emit counterChanged(计数文字());
    设置记录提示(登记册总数提示());
    if (m_session.editModes.mode() == EditMode::浏览) {
        显示了记录();
        刷新列表();
        return;
    }
    // What the clerk is typing is never replaced; the list still follows.
    const bool mine = !m_session.editModes.正在新增() && ids.contains(m_显示的登记记录);
    刷新列表();
    if (mine)
        设置记录提示(u"本记录已在别处修改！"_s);
}

void Register::服务器已恢复()
{
    // As if others had changed everything: nothing in particular is the shown record's.
    别处已改动(别名::sj, {});
}

} // namespace session
