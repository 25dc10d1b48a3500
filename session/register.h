#pragma once

#include "session/command_sets.h"
#include "session/operation_outcome.h"
#include "session/record_checks.h"
#include "session/save_checks.h"
#include "store/record_engine.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QWidget;

namespace session {

class RunState;

// What the form holds, as it reports it after showing a record and after
// every change the clerk makes.
struct 输入快照
{
    // One value per certificate field in field order, read from the controls
    // as a modification would save them.
    QVariantList values;
    // Each edit box's text by control name, for the checks that read what was typed.
    QHash<QString, QString> boxes;
};

// How the shown record is being left; the gate asks accordingly.
enum class 离开方式 {
    换记录, // another record comes into view: a new one is dropped only with the clerk's yes
    查看,   // a window reads what is stored: a pending change is settled, a new record stays in the form
    退出,   // the program ends: what is unsaved is named, and the default keeps it
};

// The certificate register as the main window works on it: which records are
// in view (the whole register, or a query's result), the shown record, and
// every operation that changes a certificate, with its rules. Windows show
// what it holds and hand it what the clerk typed; they never pick a record
// file themselves. Each change is announced by a signal, so the form, the
// record list, the counter and the status panels follow whoever made it.
class Register : public QObject
{
    Q_OBJECT

public:
    explicit Register(RunState &run);

    // ---- what is in view
    bool 查询模式() const { return m_shown != 登记册别名(); }
    // The alias of the file in view: sj, or a query's result.
    QString 显示文件别名() const { return m_shown; }
    store::ConstRecordHandle 显示文件() const;
    store::RecordHandle 登记册();
    store::ConstRecordHandle 登记册() const;
    const store::RecordRow &当前记录() const;
    // The id of the register record the shown one stands for (in query mode,
    // the one its copy came from); 0 when there is none.
    qint64 显示的登记记录id();
    int 记录号() const;
    int 记录数() const;
    int 登记记录数() const;
    QString 记录范围() const { return m_记录范围; }
    int 返回记录号() const { return m_返回记录号; }
    // The record counter panel: " 记录数：3/10".
    QString 计数文字() const;
    // The label 提示3 above the record list.
    QString 记录提示() const { return m_记录提示; }
    // Panel 1 of the status bar.
    QString 操作员提示() const { return m_操作员提示; }

    // ---- the way in and out
    // After a login: the register in view where its file rests (at its first
    // record, as start-up opened it).
    void 登录后显示();
    // The right-click: a result in view is left, through the gate, for the
    // register at 返回记录号; outside query mode nothing happens.
    void 离开查询(QWidget *parent = nullptr);
    // Before backup, restore or merge close or grow the files: a result in
    // view is left (its files are about to close), and the register's record
    // number to come back to is given. Nothing is shown until
    // 重新显示登记册, which follows at once.
    int 回到登记册();
    // After backup, restore or merge: the register in view at that record
    // (clamped to the register), everything shown anew.
    void 重新显示登记册(int 记录号);
    // A query found records: its result file (already open) comes into view at
    // its first record, with the condition text.
    void 进入查询(const QString &resultAlias, const QString &记录范围);
    // A query found nothing or failed: the result files are closed and the
    // register comes back at 返回记录号.
    void 查询未找到();
    // 放弃退出 in the query window: 提示3 counts the records in view.
    void 查询已取消();

    // ---- the edit session: whether the shown record is being changed or a
    // new one entered, what the clerk typed, and the stored record it began from.
    EditMode 编辑状态() const { return m_命令集.mode(); }
    bool 开关项可用(开关项 entry) const { return m_命令集.isEnabled(entry); }
    // The record the form shows: while adding, the new record's starting values.
    const store::RecordRow &显示记录() const;
    // The form after putting 显示记录() into its controls, and after each change
    // the clerk makes in them.
    void 已显示(const 输入快照 &shown);
    void 已输入(const 输入快照 &typed);
    // Whether anything in the form differs from what was put into it.
    bool 有未保存的输入() const;
    // Typing, choosing, the 修改 command and a ticked void box; refused while adding.
    void 进入修改();

    // The one gate every way out of the shown record passes: true to go on,
    // false to stay (the record and what was typed stay in view). A change is
    // saved (when the save is refused, the clerk stays) or undone as the clerk
    // answers; a new record is dropped only when the clerk agrees. For 退出 it
    // also asks whether the program is to end. parent: the window the
    // questions belong to.
    bool 离开(QWidget *parent, 离开方式 how = 离开方式::换记录);

    // ---- moving through the records in view, each through the gate; a
    // refusal (nowhere to go) comes back as the outcome to show.
    操作结果 首记录(QWidget *parent = nullptr);
    操作结果 上一记录(QWidget *parent = nullptr);
    操作结果 下一记录(QWidget *parent = nullptr);
    操作结果 尾记录(QWidget *parent = nullptr);
    // A list row, a finding, a trail entry: that record of the file in view.
    // false when it stayed (the gate, or already shown).
    bool 移到(int recordNumber, QWidget *parent = nullptr);

    // ---- record operations. `typed` gives an edit box's text by control
    // name, for the checks both saves share.
    using 输入 = std::function<QString(const QString &control)>;
    // Once the save checks pass, what the data check found (never empty) is
    // put to the clerk: true saves anyway; false gives 已放弃, its focus the
    // first field named.
    using 仍要保存 = std::function<bool(const QList<数据问题> &findings)>;
    // 添加, through the gate: a new record comes into view with its starting
    // values (the template's, today's date, this operator); false when it stayed.
    bool 开始新增(QWidget *parent = nullptr);
    // 保存: the new record appended or the change written, whichever is in
    // progress, from what the form last reported; the data check's findings
    // are put to the clerk in a question parented to parent.
    操作结果 保存(QWidget *parent);
    操作结果 保存(const 仍要保存 &confirm);
    // The same with the values given here rather than typed into a form.
    操作结果 保存新增(const QVariantList &values, const 输入 &typed, const 仍要保存 &confirm);
    操作结果 保存修改(const QVariantList &values, const 输入 &typed, const 仍要保存 &confirm);
    // The new record is dropped, or the change undone: the record in view
    // (for a new one: the one shown before adding) is shown again as stored.
    void 撤消编辑();
    // 删除, through the gate; confirm asks the clerk (it gets the record's
    // 出生证编号 and 新生儿姓名) and runs only once the rules allow the delete.
    操作结果 删除(const std::function<bool(const QString &line)> &confirm, QWidget *parent = nullptr);
    // The void box was clicked: refused without the right (the window clears
    // the tick); otherwise a browsing form starts modifying.
    操作结果 作废框单击();
    // Shows an outcome to the clerk (when it has a text) and sends the focus
    // where it names; true when it is a success.
    bool 告知(QWidget *parent, const 操作结果 &outcome);

    // ---- other workstations (a register on a database server)
    // They changed records of a register here: the counter, the label and
    // the list follow; the record shown is read again, unless the clerk is
    // typing into it, who is told instead when it is the one changed.
    void 别处已改动(const QString &alias, const QSet<qint64> &ids);
    // After the server came back: everything shown is read again.
    void 服务器已恢复();

signals:
    // The shown record is another one, or was written: the form shows it.
    void recordShown();
    // A menu item or toolbar button the edit mode switches (a 开关项, as int:
    // moc reads no other names) went on or off.
    void commandEnabledChanged(int entry, bool enabled);
    // The clerk is sent to this field's control.
    void focusRequested(const QString &field);
    // The records in view changed (or another file came into view): the list refills.
    void listChanged();
    void counterChanged(const QString &text);
    void recordHintChanged(const QString &text);
    void operatorHintChanged(const QString &text);

private:
    static QString 登记册别名();
    store::RecordHandle 显示();
    // Moves the register's cursor to the record the shown one stands for.
    bool 选择登记记录();
    void 设置记录提示(const QString &text);
    void 设置操作员提示(const QString &text);
    QString 登记册总数提示() const;
    QString 结果提示() const;
    // The outcome when the data check found something and the clerk would
    // rather mend it; nothing when the save goes on.
    // recordId: the register record being changed (0 for a new one), for the
    // blank-form ledger's look at the 出生证编号.
    std::optional<操作结果> 保存被放弃(const QVariantList &values, qint64 recordId, const 仍要保存 &confirm) const;
    QString 管理员提示() const;
    void 显示登记册(int recordNumber);
    // Shows that record of the file in view, unless already at the end the
    // command moves towards (then the refusal's text).
    操作结果 跳到(int target, bool atEnd, const QString &refusalText);
    // What a save writes: the stored values with only the fields the clerk changed.
    QVariantList 改动后的值(const QVariantList &typed) const;
    // The starting values of a new certificate.
    store::RecordRow 新记录() const;
    仍要保存 提问(QWidget *parent);
    // The gate's questions while a change or a new record is pending.
    bool 处理修改(QWidget *parent);
    bool 处理新增(QWidget *parent, 离开方式 how);
    void 开始编辑();
    // 刷新记录列表: the list refills and 返回记录号 follows the shown record.
    void 刷新列表();
    // After the register refused a write: a server connection found broken counts as lost.
    void 写入失败后();
    // recordShown, and what the form read is what the clerk sees.
    void 显示了记录();
    void 全部刷新();

    RunState &m_run;
    QString m_shown;
    QString m_记录范围;
    int m_返回记录号 = 0;
    QString m_记录提示;
    QString m_操作员提示;
    // The id of the register record the form shows (0 in query mode), for
    // telling the clerk when others change it.
    qint64 m_显示的登记记录 = 0;

    CommandSets m_命令集;
    // A new record's starting values, while one is entered.
    store::RecordRow m_新记录;
    // The form as it was put up, and as the clerk has left it since.
    输入快照 m_显示值;
    输入快照 m_输入值;
    bool m_有输入 = false;
    // A change this clerk may not save is still in the form.
    bool m_修改被拒 = false;
};

} // namespace session
