#include "session/serial_uses.h"

#include "session/run_state.h"
#include "store/aliases.h"

using namespace Qt::StringLiterals;

namespace session {

namespace {

// More than this many are named as a count: the clerk needs to know where to
// look, not a list.
constexpr qsizetype 列出条数 = 3;

} // namespace

std::optional<数据问题> 编号已用于其他记录(RunState &run, const QString &serial, qint64 recordId)
{
    const QString text = serial.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    store::RecordHandle sj = run.engine.file(store::别名::sj);
    QList<qint64> ids;
    // A look-up that fails says nothing: the data check still finds the pair.
    if (!sj.idsWithText(u"出生证编号"_s, text, &ids))
        return std::nullopt;
    QStringList named;
    qsizetype others = 0;
    for (const qint64 id : std::as_const(ids)) {
        if (id == recordId)
            continue;
        const int number = sj.recordNumberOfId(id);
        if (number == 0 || sj.readAt(number, u"是否作废"_s).toBool())
            continue;
        if (++others > 列出条数)
            continue;
        const QString name = sj.readAt(number, u"新生儿姓名"_s).toString().trimmed();
        named << (name.isEmpty() ? u"第%1条记录"_s.arg(number) : u"第%1条记录（%2）"_s.arg(number).arg(name));
    }
    if (others == 0)
        return std::nullopt;
    QString where = named.join(u'、');
    if (others > 列出条数)
        where += u"等%1条记录"_s.arg(others);
    return 数据问题{{u"出生证编号"_s},
                    u"出生证编号%1已用在登记册%2上，每个编号只对应一张印好的证明。"_s.arg(text, where)};
}

} // namespace session
