#include "session/register.h"

#include "session/form_ledger.h"
#include "session/rights.h"
#include "session/run_state.h"
#include "store/aliases.h"
#include "store/date_text.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::Answer;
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

Register::Register(RunState &run) : m_run(run), m_shown(store::别名::sj), m_记录范围(全部记录)
{
    m_命令集.setListener(
        [this](开关项 entry, bool enabled) { emit commandEnabledChanged(static_cast<int>(entry), enabled); });
}

QString Register::登记册别名()
{
    return store::别名::sj;
}

store::ConstRecordHandle Register::显示文件() const
{
    return std::as_const(m_run.engine).file(m_shown);
}

store::RecordHandle Register::显示()
{
    return m_run.engine.file(m_shown);
}

store::RecordHandle Register::登记册()
{
    return m_run.engine.file(store::别名::sj);
}

store::ConstRecordHandle Register::登记册() const
{
    return std::as_const(m_run.engine).file(store::别名::sj);
}

const store::RecordRow &Register::当前记录() const
{
    return 显示文件().currentRow();
}

qint64 Register::显示的登记记录id()
{
    if (当前记录().isEmpty())
        return 0;
    return 选择登记记录() ? 登记册().recordId() : 0;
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

QString Register::结果提示() const
{
    return u"符合条件有"_s + QString::number(记录数()) + u"条！"_s;
}

QString Register::管理员提示() const
{
    return u" 操作员："_s + m_run.当前操作员;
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
    if (m_run.服务器)
        m_run.服务器->checkConnection();
}

void Register::显示了记录()
{
    开始编辑();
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
    m_shown = store::别名::sj;
    m_记录范围 = 全部记录;
    // An ordinary user's panel has no leading blank; a query left shows one.
    设置操作员提示(m_run.是管理员() ? 管理员提示() : u"操作员："_s + m_run.当前操作员);
    显示了记录();
    设置记录提示(登记册总数提示());
    刷新列表();
    emit counterChanged(计数文字());
}

void Register::显示登记册(int recordNumber)
{
    m_shown = store::别名::sj;
    m_记录范围 = 全部记录;
    store::RecordHandle sj = 登记册();
    // A number taken in a result, or in a register that has since shrunk,
    // still lands on a record of the register.
    sj.moveTo(限定(recordNumber, sj.recordCount()));
}

void Register::离开查询(QWidget *parent)
{
    if (!查询模式() || !离开(parent))
        return;
    显示登记册(m_返回记录号);
    设置操作员提示(管理员提示());
    全部刷新();
    设置记录提示(登记册总数提示());
}

int Register::回到登记册()
{
    if (查询模式()) {
        显示登记册(m_返回记录号);
        设置操作员提示(管理员提示());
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
    设置记录提示(结果提示());
    刷新列表();
    设置操作员提示(管理员提示() + u"    右键单击退出查询！"_s);
}

void Register::查询未找到()
{
    const bool wasQuery = 查询模式();
    m_run.engine.close(store::别名::cx);
    m_run.engine.close(store::别名::cx1);
    显示登记册(m_返回记录号);
    显示了记录();
    emit counterChanged(计数文字());
    // The list, the label and the panel still belong to the earlier result,
    // whose files are now closed.
    if (wasQuery) {
        刷新列表();
        设置记录提示(登记册总数提示());
        设置操作员提示(管理员提示());
    }
}

void Register::查询已取消()
{
    设置记录提示(u"共有"_s + QString::number(记录数()) + u"条记录！"_s);
}

// ---------------------------------------------------------------- moving

操作结果 Register::跳到(int target, bool atEnd, const QString &refusalText)
{
    if (atEnd)
        return 拒绝(操作结果::状况::未通过, refusalText, u"提醒！"_s, Icon::Information);
    显示().moveTo(target);
    显示了记录();
    emit counterChanged(计数文字());
    return {};
}

// The end is judged after the gate: a save it makes may refill what is in view.
操作结果 Register::首记录(QWidget *parent)
{
    if (!离开(parent))
        return 拒绝(操作结果::状况::已放弃, {});
    return 跳到(1, 记录号() == 1, u"已到首记录！"_s);
}

操作结果 Register::尾记录(QWidget *parent)
{
    if (!离开(parent))
        return 拒绝(操作结果::状况::已放弃, {});
    return 跳到(记录数(), 记录号() == 记录数(), u"已到尾记录！"_s);
}

操作结果 Register::上一记录(QWidget *parent)
{
    if (!离开(parent))
        return 拒绝(操作结果::状况::已放弃, {});
    return 跳到(记录号() - 1, 记录号() == 1, u"前面已无记录！"_s);
}

操作结果 Register::下一记录(QWidget *parent)
{
    if (!离开(parent))
        return 拒绝(操作结果::状况::已放弃, {});
    return 跳到(记录号() + 1, 记录号() == 记录数(), u"后面已无记录！"_s);
}

bool Register::移到(int recordNumber, QWidget *parent)
{
    if (编辑状态() != EditMode::新增 && 记录号() == recordNumber)
        return false;
    if (!离开(parent))
        return false;
    // A new record dropped above brought back the one shown before it.
    if (记录号() != recordNumber)
        跳到(recordNumber, false, {});
    return true;
}

// ---------------------------------------------------------------- record operations

bool Register::选择登记记录()
{
    // A second query condition copies from the first result, so the way back
    // may take two steps; the bound only guards against a damaged link.
    QString alias = m_shown;
    for (int step = 0; alias != store::别名::sj; ++step) {
        const store::RecordHandle copy = m_run.engine.file(alias);
        const qint64 sourceId = copy.sourceRecordId();
        const QString source = QFileInfo(copy.sourcePath()).completeBaseName();
        if (step >= 4 || sourceId == 0 || source.isEmpty() || !m_run.engine.isOpen(source))
            return false;
        store::RecordHandle original = m_run.engine.file(source);
        const int recordNumber = original.recordNumberOfId(sourceId);
        if (recordNumber == 0)
            return false;
        original.moveTo(recordNumber);
        alias = source;
    }
    return true;
}

// ---------------------------------------------------------------- the edit session

const store::RecordRow &Register::显示记录() const
{
    return 编辑状态() == EditMode::新增 ? m_新记录 : 当前记录();
}

void Register::开始编辑()
{
    m_显示值 = {};
    m_输入值 = {};
    m_有输入 = false;
}

void Register::已显示(const 输入快照 &shown)
{
    m_显示值 = shown;
    m_输入值 = shown;
    m_有输入 = true;
}

void Register::已输入(const 输入快照 &typed)
{
    m_输入值 = typed;
    m_有输入 = true;
}

bool Register::有未保存的输入() const
{
    return m_输入值.values != m_显示值.values || m_输入值.boxes != m_显示值.boxes;
}

void Register::进入修改()
{
    m_命令集.进入修改();
}

store::RecordRow Register::新记录() const
{
    // The form's choices that a new record does not reset (畸形, 分娩方式 …)
    // carry over from the record shown before it.
    const store::RecordRow &before = 当前记录();
    store::RecordHandle 模板文件 = m_run.engine.file(store::别名::mr);
    模板文件.first();
    const store::RecordRow &模板 = 模板文件.currentRow();
    const store::RecordRow base = before.isEmpty() ? 登记册().currentRow() : before;
    const store::FieldList fields = 登记册().fields();

    static const QStringList emptied{
        u"出生证编号"_s, u"新生儿姓名"_s, u"出生时间"_s,     u"出生孕周"_s,     u"体重"_s,     u"身长"_s,
        u"母亲姓名"_s,   u"母亲年龄"_s,   u"母亲身份证号"_s, u"父亲姓名"_s,     u"父亲年龄"_s, u"父亲身份证号"_s,
        u"产次"_s,       u"孕次"_s,       u"母亲工作单位"_s, u"父亲工作单位"_s, u"母亲职业"_s, u"父亲职业"_s,
        u"出生医院"_s,   u"家庭住址"_s,   u"户籍地址"_s,     u"出生编号"_s,     u"备注"_s,
    };
    static const QStringList fromTemplate{u"省"_s, u"市"_s, u"县"_s, u"乡"_s, u"出生地点分类"_s, u"接生机构名称"_s};
    const QHash<QString, QVariant> fixed{
        {u"胞胎"_s, u"单胎"_s},
        {u"健康状况"_s, u"良好"_s},
        {u"母亲国籍"_s, u"中国"_s},
        {u"父亲国籍"_s, u"中国"_s},
        {u"母亲民族"_s, u"汉"_s},
        {u"父亲民族"_s, u"汉"_s},
        {u"性别"_s, 模板.text(u"性别"_s) == u"男"_s ? u"男"_s : u"女"_s},
        {u"签发日期"_s, QDateTime(m_run.platform.clock.now().date(), QTime(0, 0))},
        {u"该记录操作员"_s, m_run.当前操作员},
        {u"是否作废"_s, false},
    };
    QVariantList values;
    for (const store::字段定义 &field : fields) {
        if (fixed.contains(field.name))
            values.append(fixed.value(field.name));
        else if (fromTemplate.contains(field.name))
            values.append(模板.text(field.name));
        else if (emptied.contains(field.name))
            values.append(field.type == store::FieldType::DateTime ? QVariant(store::dates::unset())
                                                                   : QVariant(QString()));
        else
            values.append(base.value(field.name));
    }
    return 登记册().currentRow().withValues(values);
}

bool Register::开始新增(QWidget *parent)
{
    if (!离开(parent))
        return false;
    m_返回记录号 = 记录号();
    m_新记录 = 新记录();
    m_修改被拒 = false;
    m_命令集.开始新增();
    开始编辑();
    emit recordShown();
    emit focusRequested(u"出生编号"_s);
    return true;
}

Register::仍要保存 Register::提问(QWidget *parent)
{
    return [this, parent](const QList<数据问题> &findings) {
        const platform::Message question{数据检查提问(findings, u"仍要保存吗？"_s),
                                         u"提醒！"_s,
                                         Icon::Warning,
                                         {Answer::Yes, Answer::No},
                                         Answer::No};
        return m_run.platform.messages.show(parent, question) == Answer::Yes;
    };
}

bool Register::告知(QWidget *parent, const 操作结果 &outcome)
{
    if (!outcome.text.isEmpty())
        m_run.platform.messages.tell(parent, outcome.text, outcome.title, outcome.icon);
    if (!outcome.focus.isEmpty())
        emit focusRequested(outcome.focus);
    return outcome.成功();
}

操作结果 Register::保存(QWidget *parent)
{
    return 保存(提问(parent));
}

操作结果 Register::保存(const 仍要保存 &confirm)
{
    const auto typed = [boxes = m_输入值.boxes](const QString &control) { return boxes.value(control); };
    switch (编辑状态()) {
    case EditMode::新增:
        return 保存新增(m_输入值.values, typed, confirm);
    case EditMode::修改: {
        操作结果 outcome = 保存修改(m_输入值.values, typed, confirm);
        // Toolbar 修改 comes back whatever the outcome.
        m_命令集.启用工具条修改();
        return outcome;
    }
    case EditMode::浏览:
        break;
    }
    return 拒绝(操作结果::状况::已放弃, {});
}

std::optional<操作结果> Register::保存被放弃(const QVariantList &values, qint64 recordId, const 仍要保存 &confirm) const
{
    QList<数据问题> findings = 数据检查(values, m_run.platform.clock.now());
    // A numbered form's serial is put to the clerk with the other findings,
    // before anything is written.
    const store::FieldList fields = std::as_const(m_run.engine).file(store::别名::sj).fields();
    QString serial;
    bool voided = false;
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields.at(i).name == u"出生证编号"_s)
            serial = values.at(i).toString();
        else if (fields.at(i).name == u"是否作废"_s)
            voided = values.at(i).toBool();
    }
    if (const auto finding = 证件台账(m_run).检查编号(serial, recordId, false, voided))
        findings.append(*finding);
    if (findings.isEmpty() || confirm(findings))
        return std::nullopt;
    return 拒绝(操作结果::状况::已放弃, {}, {}, Icon::None, findings.first().字段.first());
}

操作结果 Register::保存新增(const QVariantList &typedValues, const 输入 &typed, const 仍要保存 &confirm)
{
    using 状况 = 操作结果::状况;
    if (const auto refusal = 保存检查(SaveKind::新增, typed))
        return 拒绝(状况::未通过, refusal->text, refusal->title, refusal->icon, refusal->focus);
    store::RecordHandle sj = 登记册();
    // The new record is this clerk's, whatever the form showed.
    QVariantList values = typedValues;
    const store::FieldList fields = sj.fields();
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
        if (fields.at(i).name == 操作员字段)
            values[i] = m_run.当前操作员;
    if (const auto declined = 保存被放弃(values, 0, confirm))
        return *declined;
    const auto entry = m_run.留痕.新增记录(m_run.经手方(), fields, values);
    if (!sj.add(values, entry.get())) {
        写入失败后();
        // The engine names the field it refused (too wide, or a character GBK
        // cannot hold); without that the clerk cannot tell what to correct.
        QString text = u"加入记录失败！"_s;
        if (!sj.lastError().isEmpty())
            text += u'\n' + sj.lastError();
        return 拒绝(状况::失败, text, u"错误"_s, Icon::Error);
    }
    m_命令集.新增已保存();
    m_新记录 = {};
    m_显示的登记记录 = sj.recordId();
    // A change made next, before moving, is checked against the version just
    // stored, not one a refresh after another workstation's save reads.
    sj.noteShown();
    // What the form shows now is the stored record: the next change starts there.
    m_显示值 = m_输入值;
    // The new record is in the register, not in the result in view: the
    // register comes into view at it, so what the clerk changes, voids or
    // deletes next is this very record.
    if (查询模式()) {
        m_shown = store::别名::sj;
        m_记录范围 = 全部记录;
        设置操作员提示(管理员提示());
    }
    emit counterChanged(计数文字());
    刷新列表();
    设置记录提示(登记册总数提示());
    return {};
}

QVariantList Register::改动后的值(const QVariantList &typed) const
{
    // Only what the clerk changed is written: a value the form can only show
    // one way (an empty 胞胎 shown as "其它") is not rewritten by a save.
    const store::RecordRow &stored = 登记册().currentRow();
    QVariantList written = stored.values();
    const QVariantList &shown = m_有输入 && m_显示值.values.size() == typed.size() ? m_显示值.values : written;
    for (qsizetype i = 0; i < typed.size() && i < written.size(); ++i)
        if (typed.at(i).isValid() && (i >= shown.size() || typed.at(i) != shown.at(i)))
            written[i] = typed.at(i);
    return written;
}

操作结果 Register::保存修改(const QVariantList &values, const 输入 &typed, const 仍要保存 &confirm)
{
    using 状况 = 操作结果::状况;
    if (!选择登记记录())
        return 拒绝(状况::不存在, u"该记录在登记册中已不存在，不能保存！"_s, u"错误"_s, Icon::Error);
    store::RecordHandle sj = 登记册();
    if (!有权改动(m_run, sj.readText(操作员字段))) {
        m_命令集.修改被拒();
        m_修改被拒 = true;
        return 拒绝(状况::无权, u"对不起，您无权更改！"_s);
    }
    if (const auto refusal = 保存检查(SaveKind::修改, typed))
        return 拒绝(状况::未通过, refusal->text, refusal->title, refusal->icon, refusal->focus);
    QVariantList written = 改动后的值(values);
    // A voided certificate stays voided: nothing on the form can revive it.
    const store::FieldList fields = sj.fields();
    for (qsizetype i = 0; i < fields.size() && i < written.size(); ++i)
        if (fields.at(i).name == u"是否作废"_s && sj.readLogical(fields.at(i).name))
            written[i] = true;
    if (const auto declined = 保存被放弃(written, sj.recordId(), confirm))
        return *declined;
    // Nothing changed: nothing is written and the trail gets no entry.
    if (written != sj.currentRow().values()) {
        const auto entry = m_run.留痕.修改记录(m_run.经手方(), fields, sj.currentRow(), written);
        if (!sj.write(written, entry.get())) {
            写入失败后();
            return 拒绝(状况::失败, u"修改记录失败！原因为“"_s + sj.lastError() + u"”。"_s, u"错误"_s, Icon::Error);
        }
        // The shown copy of a query result gets the same values, so the result
        // in view does not contradict the register.
        if (查询模式())
            显示().write(written);
    }
    m_命令集.修改已保存();
    m_修改被拒 = false;
    显示了记录();
    刷新列表();
    m_返回记录号 = 记录号();
    if (!查询模式())
        设置记录提示(登记册总数提示()); // a hint that it changed elsewhere is settled
    return 操作结果{状况::完成, u"修改成功！"_s, {}, Icon::Information, u"出生编号"_s};
}

void Register::撤消编辑()
{
    if (编辑状态() == EditMode::新增)
        显示().moveTo(m_返回记录号);
    m_命令集.撤消();
    m_新记录 = {};
    m_修改被拒 = false;
    显示了记录();
    if (!查询模式())
        设置记录提示(登记册总数提示());
}

// ---------------------------------------------------------------- the gate

bool Register::处理修改(QWidget *parent)
{
    const platform::Message question{u"记录已被修改，是否保存！"_s,
                                     u"询问！"_s,
                                     Icon::Question,
                                     {Answer::Yes, Answer::No, Answer::Cancel},
                                     Answer::Yes};
    switch (m_run.platform.messages.show(parent, question)) {
    case Answer::Yes:
        // A save refused by a check, the data check or the record file keeps
        // the clerk on the typed record.
        return 告知(parent, 保存(parent));
    case Answer::No:
        撤消编辑();
        return true;
    default:
        return false;
    }
}

bool Register::处理新增(QWidget *parent, 离开方式 how)
{
    if (how == 离开方式::查看)
        return true;
    const QString text =
        how == 离开方式::退出 ? u"新增的记录还没有保存，真的要退出吗？"_s : u"新增的记录还没有保存，确实要放弃吗？"_s;
    if (!m_run.platform.messages.askYesNo(parent, text, u"询问"_s, Answer::No))
        return false;
    撤消编辑();
    return true;
}

bool Register::离开(QWidget *parent, 离开方式 how)
{
    bool asked = false;
    switch (编辑状态()) {
    case EditMode::修改:
        if (!处理修改(parent))
            return false;
        break;
    case EditMode::新增:
        if (!处理新增(parent, how))
            return false;
        asked = how == 离开方式::退出;
        break;
    case EditMode::浏览:
        // A change this clerk could not save goes with the record it was typed into.
        if (m_修改被拒)
            撤消编辑();
        break;
    }
    if (how != 离开方式::退出 || asked)
        return true;
    return m_run.platform.messages.askYesNo(parent, u"真的要退出吗？"_s, u"询问"_s);
}

// ---------------------------------------------------------------- record operations

操作结果 Register::删除(const std::function<bool(const QString &line)> &confirm, QWidget *parent)
{
    using 状况 = 操作结果::状况;
    if (!离开(parent))
        return 拒绝(状况::已放弃, {});
    // The register keeps one record, whatever is in view.
    if (登记记录数() == 1)
        return 拒绝(状况::未通过, u"这是最后一条记录，不能删除！"_s);
    const store::RecordRow shownRow = 当前记录();
    if (!选择登记记录())
        return 拒绝(状况::不存在, u"该记录在登记册中已不存在，不能删除！"_s, u"错误"_s, Icon::Error);
    store::RecordHandle sj = 登记册();
    if (!有权改动(m_run, sj.readText(操作员字段)))
        return 拒绝(状况::无权, u"对不起，您无权删除！"_s);
    const QString line =
        u"出生证编号：%1　新生儿姓名：%2"_s.arg(shownRow.text(u"出生证编号"_s), shownRow.text(u"新生儿姓名"_s));
    if (!confirm(line))
        return 拒绝(状况::已放弃, {});
    const auto failed = [](const QString &why) {
        return 拒绝(状况::失败, u"删除记录失败！原因为“"_s + why + u"”。"_s, u"错误"_s, Icon::Error);
    };
    const auto entry = m_run.留痕.删除记录(m_run.经手方(), sj.fields(), sj.currentRow());
    sj.deleteCurrent();
    // Nothing was deleted: the clerk stays on the record, which is still there.
    if (!sj.purge(entry.get())) {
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
            设置操作员提示(管理员提示());
        }
    }
    // The label counts what is in view: a result's records, or the register's.
    设置记录提示(查询模式() ? 结果提示() : 登记册总数提示());
    显示().last();
    显示了记录();
    emit counterChanged(计数文字());
    刷新列表();
    return outcome;
}

操作结果 Register::作废框单击()
{
    // A new record is the clerk's own: voiding it needs no other right.
    if (编辑状态() == EditMode::新增)
        return {};
    const bool found = 选择登记记录();
    if (!found || !有权改动(m_run, 登记册().readText(操作员字段)))
        return 拒绝(操作结果::状况::无权, u"对不起，您无权更改！"_s);
    if (编辑状态() == EditMode::浏览)
        m_命令集.进入修改();
    return {};
}

// ---------------------------------------------------------------- other workstations

void Register::别处已改动(const QString &alias, const QSet<qint64> &ids)
{
    if (alias != store::别名::sj)
        return;
    if (查询模式()) {
        // The result in view is this workstation's own copy: it stays as the
        // query found it; the way back lands on a record that still exists.
        m_返回记录号 = 限定(m_返回记录号, 登记记录数());
        return;
    }
    emit counterChanged(计数文字());
    设置记录提示(登记册总数提示());
    if (编辑状态() == EditMode::浏览 && !m_修改被拒) {
        显示了记录();
        刷新列表();
        return;
    }
    // What the clerk is typing is never replaced; the list still follows.
    const bool mine = 编辑状态() != EditMode::新增 && ids.contains(m_显示的登记记录);
    刷新列表();
    if (mine)
        设置记录提示(u"本记录已在别处修改！"_s);
}

void Register::服务器已恢复()
{
    // As if others had changed everything: nothing in particular is the shown record's.
    别处已改动(store::别名::sj, {});
}

} // namespace session
