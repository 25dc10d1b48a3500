/*
 * Runs name, sex and birth-time queries on a small register built afresh for each test and checks
 * what they leave behind. init adds five births after the first-run record and then attaches a
 * listener that logs the register's signals. A test runs its queries and compares the returned
 * status, the names copied to the result aliases, the register's view and that log. Record
 * numbers, counts and name order in the expectations rest on the order of the births in init, so
 * an added or moved birth changes them.
 */
#include "query/core/query_condition.h"
#include "query/core/query_run.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/schema.h"
#include "support/core/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using query::查询结果;
using testing_support::SessionFixture;
namespace 别名 = store::别名;

namespace {

// Notes what the register object told the main window, in order, with what was in view.
class RecordingView final : public QObject
{
public:
    explicit RecordingView(session::Register &登记) : m_登记(登记)
    {
        // The register is read while the signal is being delivered, so shownName and shownFile
        // hold what was in view at that moment. A register that switched files only after the
        // signal would leave the old alias here.
        connect(&登记, &session::Register::recordShown, this, [this] {
            calls << u"显示当前记录"_s;
            shownName = m_登记.当前记录().text(u"新生儿姓名"_s);
            shownFile = m_登记.显示文件别名();
        });
        // The alias goes into the entry, so a refill from a result (ending in cx) can be told from
        // one from the register (ending in sj).
        connect(&登记, &session::Register::listChanged, this,
                [this] { calls << u"刷新记录列表:"_s + m_登记.显示文件别名(); });
        connect(&登记, &session::Register::counterChanged, this, [this] { calls << u"更新记录计数"_s; });
        connect(&登记, &session::Register::recordHintChanged, this, [this](const QString &text) {
            calls << u"设置记录提示"_s;
            提示3 = text;
        });
        connect(&登记, &session::Register::operatorHintChanged, this, [this](const QString &text) {
            calls << u"设置操作员提示"_s;
            operatorPanel = text;
        });
    }

    QStringList calls;
    QString shownName;
    QString shownFile;
    QString 提示3;
    QString operatorPanel;

private:
    session::Register &m_登记;
};

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The expected scope texts tie index 0 to 姓名 and index 2 to 性别. The typed text is kept beside the
// stripped one because the scope text quotes it with its spaces.
query::查询条件 text(int index, const QString &typed)
{
    query::查询条件 condition;
    condition.字段序号 = index;
    condition.输入文字 = typed;
    condition.内容 = query::去掉空格(typed);
    return condition;
}

query::查询条件 range(const QDateTime &from, const QDateTime &to)
{
    query::查询条件 condition;
    condition.字段序号 = 1;
    condition.从 = from;
    condition.至 = to;
    return condition;
}

} // namespace

class TestQueryRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void homophonesAreCopiedIntoTheFirstResult();
    void spacesInTheValueAreIgnored();
    void twoConditionsNarrowInTurn();
    void aSecondQueryStartsFromTheWholeRegister();
    void noMatchReturnsToTheRegister();
    void noMatchAfterAQueryLeavesQueryModeWhole();
    void aRangeHoldsTheWholeOfItsLastDay();
    void reversedRangeFindsNothing();
    void failedCopyIsReportedAndEndsWithTheRegister();
    void showingTheResult();
    void rightClickOutsideQueryModeDoesNothing();
    void rightClickLeavesQueryMode();

private:
    void add(const QString &name, const QString &sex, const QDateTime &birth, const QString &mother = u"王芳"_s);
    void comeBackTo(int recordNumber);
    QStringList namesIn(const QString &alias);

    // Owns the session that s points to and m_view listens to, so s is valid only between init and
    // cleanup.
    std::unique_ptr<SessionFixture> m_f;
    std::unique_ptr<RecordingView> m_view;
    session::Session *s = nullptr;
};

void TestQueryRun::init()
{
    m_f = std::make_unique<SessionFixture>();
    QVERIFY2(m_f->ok(), qPrintable(m_f->failure()));
    s = m_f->session.get();
    s->当前操作员 = u"张医生"_s;
    // The register starts with its first-run record; these follow it (numbers 2 to 6).
    add(u"张丽"_s, u"女"_s, at(2024, 1, 5, 8, 0));
    add(u"章莉"_s, u"女"_s, at(2024, 1, 10, 0, 0));
    add(u"张力"_s, u"男"_s, at(2024, 1, 10, 21, 3), u"陈芳"_s);
    add(u"李强"_s, u"男"_s, at(2024, 2, 1, 9, 30), u"程芳"_s);
    add(u"理想"_s, u"女"_s, at(2024, 3, 1, 9, 30));
    // Attached after the births are added, so the log starts empty and holds just what the test
    // itself sets off.
    m_view = std::make_unique<RecordingView>(s->登记);
}

void TestQueryRun::cleanup()
{
    // The listener keeps a reference to a register inside the fixture's session, so it has to go
    // first.
    m_view.reset();
    m_f.reset();
    s = nullptr;
}

void TestQueryRun::add(const QString &name, const QString &sex, const QDateTime &birth, const QString &mother)
{
    // The values run parallel to the schema's fields, so each goes in at the position of its
    // field's name. Fields not set here keep the demonstration values, and a name the schema lacks
    // changes nothing, without notice.
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    const auto set = [&](const QString &field, const QVariant &value) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name == field)
                values[i] = value;
        }
    };
    set(u"新生儿姓名"_s, name);
    set(u"性别"_s, sex);
    set(u"出生时间"_s, birth);
    set(u"母亲姓名"_s, mother);
    // A failed check returns from add alone: the test is marked failed, but the caller goes on to
    // its next line.
    QVERIFY2(s->engine.file(别名::sj).add(values), qPrintable(s->engine.lastError()));
}

QStringList TestQueryRun::namesIn(const QString &alias)
{
    // Record numbers run from 1 to recordCount. A closed alias gives one marker text, so it cannot
    // pass for an open file without records.
    QStringList names;
    const store::RecordHandle file = s->engine.file(alias);
    if (!file.isOpen())
        return {u"(not open)"_s};
    for (int record = 1; record <= file.recordCount(); ++record)
        names << file.readAt(record, u"新生儿姓名"_s).toString();
    return names;
}

void TestQueryRun::comeBackTo(int recordNumber)
{
    // 返回记录号 follows the record shown when the list was last refilled.
    s->engine.file(别名::sj).moveTo(recordNumber);
    s->登记.登录后显示();
    // Showing the record has itself been logged; clearing leaves only the calls made after this
    // point.
    m_view->calls.clear();
}

void TestQueryRun::homophonesAreCopiedIntoTheFirstResult()
{
    // The three names differ in writing but are all read "zhang li". They come out in register
    // order, as records 2, 3 and 4.
    const 查询结果 result = query::执行查询(*s, text(0, u"张丽"_s), std::nullopt);

    QCOMPARE(result.结果, 查询结果::状况::找到);
    QCOMPARE(result.记录数, 3);
    QCOMPARE(namesIn(别名::cx), (QStringList{u"张丽"_s, u"章莉"_s, u"张力"_s}));
    QCOMPARE(s->登记.显示文件别名(), 别名::cx);
    QVERIFY(s->登记.查询模式());
    QCOMPARE(s->登记.记录范围(), u"[姓名]等于[张丽]"_s);
    QVERIFY(QFile::exists(s->dataFile(u"cx.kx"_s)));
    QCOMPARE(namesIn(别名::sj).size(), 6); // the register is never changed
}

void TestQueryRun::spacesInTheValueAreIgnored()
{
    const 查询结果 result = query::执行查询(*s, text(0, u" 理　想 "_s), std::nullopt);

    QCOMPARE(result.结果, 查询结果::状况::找到);
    QCOMPARE(namesIn(别名::cx), QStringList{u"理想"_s});
    QCOMPARE(s->登记.记录范围(), u"[姓名]等于[ 理　想 ]"_s);
}

void TestQueryRun::twoConditionsNarrowInTurn()
{
    // The sex is applied first, into cx, which holds at least 张丽, 章莉 and 理想; the range is then
    // applied to that result, into cx1. 理想, born on 1 March, drops out there, and cx1 is the file
    // left in view.
    const 查询结果 result = query::执行查询(*s, text(2, u"女"_s), range(at(2024, 1, 5), at(2024, 1, 10)));

    QCOMPARE(result.结果, 查询结果::状况::找到);
    // 张力 was born on the to-date at 21:03, inside the range, but is a boy.
    QCOMPARE(namesIn(别名::cx1), (QStringList{u"张丽"_s, u"章莉"_s}));
    QCOMPARE(result.记录数, 2);
    QVERIFY(namesIn(别名::cx).size() > 2);
    QCOMPARE(s->登记.显示文件别名(), 别名::cx1);
    QCOMPARE(s->登记.记录范围(), u"[性别]等于[女]且[出生时间]介于[2024年1月5日至2024年1月10日]"_s);
}

void TestQueryRun::aSecondQueryStartsFromTheWholeRegister()
{
    QCOMPARE(query::执行查询(*s, text(0, u"张丽"_s), std::nullopt).结果, 查询结果::状况::找到);
    // The first result holds three names and no 李强, so a search inside it would find nothing.
    const 查询结果 second = query::执行查询(*s, text(0, u"李强"_s), std::nullopt);

    QCOMPARE(second.结果, 查询结果::状况::找到);
    QVERIFY(second.原在查询模式);
    QCOMPARE(namesIn(别名::cx), QStringList{u"李强"_s});
    QCOMPARE(s->登记.记录范围(), u"[姓名]等于[李强]"_s);
}

void TestQueryRun::noMatchReturnsToTheRegister()
{
    comeBackTo(3);
    const 查询结果 result = query::执行查询(*s, text(0, u"赵"_s), std::nullopt);
    QCOMPARE(result.结果, 查询结果::状况::未找到);
    QCOMPARE(s->登记.显示文件别名(), 别名::sj);

    QCOMPARE(s->登记.记录范围(), u"全部记录"_s);
    QVERIFY(!s->engine.isOpen(别名::cx));
    QVERIFY(!s->engine.isOpen(别名::cx1));
    // Record 1 is the first-run one and 张丽 is 2, so 3 is 章莉, where comeBackTo left the register.
    QCOMPARE(s->登记.记录号(), 3);
    QCOMPARE(m_view->shownName, u"章莉"_s);
    // Out of query mode the list and the operator panel are left alone.
    QCOMPARE(m_view->calls, (QStringList{u"显示当前记录"_s, u"更新记录计数"_s}));
}

void TestQueryRun::noMatchAfterAQueryLeavesQueryModeWhole()
{
    QCOMPARE(query::执行查询(*s, text(0, u"张丽"_s), std::nullopt).结果, 查询结果::状况::找到);
    const 查询结果 result = query::执行查询(*s, text(0, u"赵"_s), std::nullopt);
    QVERIFY(result.原在查询模式);

    QVERIFY(!s->登记.查询模式());
    // The log still holds the first query's entries, so this looks for one entry instead of
    // comparing the whole list.
    QVERIFY(m_view->calls.contains(u"刷新记录列表:sj"_s));
    QCOMPARE(m_view->operatorPanel, u" 操作员：张医生"_s);
    QCOMPARE(m_view->提示3, u"共有6条记录！"_s);
}

void TestQueryRun::aRangeHoldsTheWholeOfItsLastDay()
{
    // Built directly because at() has no seconds: this is the last second inside the range, and
    // the next record, at midnight, is the first moment outside it.
    add(u"李明"_s, u"男"_s, QDateTime(QDate(2024, 1, 10), QTime(23, 59, 59)));
    add(u"王五"_s, u"男"_s, at(2024, 1, 11));
    const 查询结果 result = query::执行查询(*s, range(at(2024, 1, 10), at(2024, 1, 10)), std::nullopt);

    QCOMPARE(result.结果, 查询结果::状况::找到);
    QCOMPARE(namesIn(别名::cx), (QStringList{u"章莉"_s, u"张力"_s, u"李明"_s}));
    QCOMPARE(s->登记.记录范围(), u"[出生时间]介于[2024年1月10日至2024年1月10日]"_s);
}

void TestQueryRun::reversedRangeFindsNothing()
{
    // The ends are not swapped: 1 January to 1 March would have matched all five added births.
    const 查询结果 result = query::执行查询(*s, range(at(2024, 3, 1), at(2024, 1, 1)), std::nullopt);
    QCOMPARE(result.结果, 查询结果::状况::未找到);
    QCOMPARE(result.记录数, 0);
}

void TestQueryRun::failedCopyIsReportedAndEndsWithTheRegister()
{
    // A folder where the result file belongs: the copy cannot replace it.
    QVERIFY(QDir().mkpath(s->dataFile(u"cx.kx"_s)));
    const 查询结果 result = query::执行查询(*s, text(0, u"张丽"_s), std::nullopt);

    // A failed copy has its own status, apart from 未找到, and brings an error text with it.
    QCOMPARE(result.结果, 查询结果::状况::复制失败);
    QVERIFY(!result.错误.isEmpty());
    QCOMPARE(s->登记.显示文件别名(), 别名::sj);
    QCOMPARE(s->登记.记录范围(), u"全部记录"_s);
}

void TestQueryRun::showingTheResult()
{
    query::执行查询(*s, text(0, u"张丽"_s), std::nullopt);

    QCOMPARE(m_view->shownFile, 别名::cx);
    QCOMPARE(m_view->shownName, u"张丽"_s);
    QCOMPARE(m_view->提示3, u"符合条件有3条！"_s);
    // In query mode the operator text gains the hint on how to leave; the tests that end the query
    // expect it without that part.
    QCOMPARE(m_view->operatorPanel, u" 操作员：张医生    右键单击退出查询！"_s);
    QVERIFY(m_view->calls.contains(u"刷新记录列表:cx"_s));
}

void TestQueryRun::rightClickOutsideQueryModeDoesNothing()
{
    comeBackTo(4);
    s->登记.离开查询();

    QVERIFY(m_view->calls.isEmpty());
    QCOMPARE(s->登记.显示文件别名(), 别名::sj);
    QCOMPARE(s->登记.记录号(), 4);
}

void TestQueryRun::rightClickLeavesQueryMode()
{
    comeBackTo(5);
    query::执行查询(*s, text(0, u"张丽"_s), std::nullopt);
    // Refilling the list for the result took its first record's number.
    QCOMPARE(s->登记.返回记录号(), 1);
    // The query has filled the log; without this the exact comparison below would include its
    // entries.
    m_view->calls.clear();

    s->登记.离开查询();

    QVERIFY(!s->登记.查询模式());
    QCOMPARE(s->登记.记录范围(), u"全部记录"_s);
    QCOMPARE(s->登记.显示文件别名(), 别名::sj);
    // The return number is now 1, so leaving lands on the register's first record and not on 5,
    // where the test began.
    QCOMPARE(m_view->shownName, namesIn(别名::sj).first());
    QCOMPARE(m_view->operatorPanel, u" 操作员：张医生"_s);
    QCOMPARE(m_view->提示3, u"共有6条记录！"_s);
    // The comparison is exact, so the order of these five signals is part of what is tested.
    QCOMPARE(m_view->calls, (QStringList{u"设置操作员提示"_s, u"显示当前记录"_s, u"更新记录计数"_s,
                                         u"刷新记录列表:sj"_s, u"设置记录提示"_s}));
    // The result files stay open until the next query.
    QVERIFY(s->engine.isOpen(别名::cx));
}

QTEST_GUILESS_MAIN(TestQueryRun)
#include "test_query_run.moc"
