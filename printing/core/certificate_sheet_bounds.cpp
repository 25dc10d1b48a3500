#include "printing/core/certificate_sheet_bounds.h"

#include "printing/core/certificate_layout.h"
#include "store/gbk_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// A point is 1/72 inch and an inch 254 units, so 10 points make an em of about 35.3.
constexpr double 每磅十分之一毫米 = 254.0 / 72.0;

// Half-ems the text takes. A character GBK lacks still prints (the face or
// its fallback has it), about as wide as a Chinese one.
int 半字宽(const QString &text)
{
    // A negative length means GBK cannot hold the text; the whole text is then counted again
    // below, one half-em for ASCII and two for anything else.
    if (const int bytes = store::gbk::byteLength(text); bytes >= 0)
        return bytes;
    int width = 0;
    for (QChar c : text) {
        // A surrogate pair is one character, already counted at its high half.
        if (c.isLowSurrogate())
            continue;
        width += c.unicode() < 0x80 ? 1 : 2;
    }
    return width;
}

} // namespace

QRectF 可印范围(const platform::FormSheet &sheet)
{
    const QRectF mm = sheet.printable;
    return {mm.left() * 10, mm.top() * 10, mm.width() * 10, mm.height() * 10};
}

QRectF 文字占位(int x, int y, int points, const QString &run)
{
    qsizetype first = 0;
    while (first < run.size() && run.at(first).isSpace())
        ++first;
    qsizetype end = run.size();
    while (end > first && run.at(end - 1).isSpace())
        --end;
    if (first == end || points <= 0)
        return {};
    const double em = points * 每磅十分之一毫米;
    // Leading spaces carry no ink but still push the text right. At 10 points, one space and three
    // Chinese characters written at x = 230 have ink from about 247.6, 105.8 wide.
    const double left = x + 半字宽(run.left(first)) * em / 2;
    const double width = 半字宽(run.mid(first, end - first)) * em / 2;
    return {left, double(y), width, em};
}

namespace {

// Whether the ink of a run stays within reach, edge by edge.
struct 越界
{
    bool 左 = false, 右 = false, 上 = false, 下 = false;
    bool any() const { return 左 || 右 || 上 || 下; }
};

越界 越过(const QRectF &ink, const QRectF &reach)
{
    // A hair of slack: a run ending exactly at the edge is on the paper.
    constexpr double slack = 1e-6;
    return {ink.left() < reach.left() - slack, ink.right() > reach.right() + slack, ink.top() < reach.top() - slack,
            ink.bottom() > reach.bottom() + slack};
}

// Calls `each` with every inked run and the font size it is written in.
template <typename F> void 逐段(const PrintSteps &steps, int &size, F each)
{
    for (const PrintStep &step : steps) {
        if (step.kind == PrintStep::Kind::FontSize) {
            // The printer keeps its size when told a size of nothing.
            if (step.size > 0)
                size = step.size;
            continue;
        }
        const QRectF ink = 文字占位(step.x, step.y, size, step.text);
        if (!ink.isNull())
            each(step, ink);
    }
}

// The items of one part that fall off, and whether it has any on the paper.
QStringList 出界项目(const PrintSteps &steps, int &size, const QRectF &reach, bool *none)
{
    QStringList off;
    bool onPaper = false;
    逐段(steps, size, [&](const PrintStep &step, const QRectF &ink) {
        if (!越过(ink, reach).any()) {
            onPaper = true;
            return;
        }
        const QString item = step.item.isEmpty() ? step.text.trimmed() : step.item;
        if (!off.contains(item))
            off.append(item);
    });
    if (none)
        *none = !onPaper && !off.isEmpty();
    return off;
}

} // namespace

QList<纸边> 超出纸边(const PrintSteps &steps, const QRectF &reach)
{
    越界 all;
    int size = 起始字号;
    逐段(steps, size, [&](const PrintStep &, const QRectF &ink) {
        const 越界 one = 越过(ink, reach);
        all.左 = all.左 || one.左;
        all.右 = all.右 || one.右;
        all.上 = all.上 || one.上;
        all.下 = all.下 || one.下;
    });
    QList<纸边> edges;
    for (auto [crossed, edge] : {std::pair{all.左, 纸边::左}, std::pair{all.右, 纸边::右}, std::pair{all.上, 纸边::上},
                                 std::pair{all.下, 纸边::下}})
        if (crossed)
            edges.append(edge);
    return edges;
}

出界内容 证明出界内容(const CertificateValues &values, int X, int Y, const platform::FormSheet &sheet)
{
    const QRectF reach = 可印范围(sheet);
    出界内容 off;
    int size = 起始字号;
    off.主页 = 出界项目(主页版面(values, X, Y), size, reach, nullptr);
    off.第一副联 = 出界项目(副联版面(values, X - 4, Y), size, reach, &off.第一副联全部);
    off.第二副联 = 出界项目(副联版面(values, X + 596, Y), size, reach, &off.第二副联全部);
    return off;
}

QString 出界内容::文字() const
{
    QStringList parts;
    const auto add = [&parts](const QString &part, const QStringList &items, bool all) {
        if (items.isEmpty())
            return;
        parts << (all ? part + u"的全部内容"_s : part + u"的"_s + items.join(u'、'));
    };
    add(u"主页"_s, 主页, false);
    add(u"第一副联"_s, 第一副联, 第一副联全部);
    add(u"第二副联"_s, 第二副联, 第二副联全部);
    return parts.join(u'；');
}

// The dates have two-digit months, days, hours and minutes, and the identity numbers fill all 18
// positions, so those runs take their full width.
CertificateValues 样张证明值()
{
    CertificateValues v;
    v.新生儿姓名 = u"王小明"_s;
    v.性别 = u"男"_s;
    v.出生时间 = QDateTime(QDate(2024, 12, 28), QTime(23, 45));
    v.出生孕周 = u"39"_s;
    v.健康状况 = u"良好"_s;
    v.体重 = u"3400"_s;
    v.身长 = u"50"_s;
    v.省 = u"湖南省"_s;
    v.市 = u"长沙市"_s;
    v.县 = u"长沙县"_s;
    v.乡 = u"黄花镇"_s;
    v.出生地点分类 = u"医院"_s;
    v.母亲姓名 = u"李秀英"_s;
    v.母亲年龄 = u"28"_s;
    v.母亲国籍 = u"中国"_s;
    v.母亲民族 = u"汉族"_s;
    v.母亲身份证号 = u"430121199601012348"_s;
    v.父亲姓名 = u"王建国"_s;
    v.父亲年龄 = u"30"_s;
    v.父亲国籍 = u"中国"_s;
    v.父亲民族 = u"汉族"_s;
    v.父亲身份证号 = u"430121199401012357"_s;
    v.接生机构名称 = u"长沙县妇幼保健院"_s;
    v.签发日期 = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
    v.出生医院 = u"长沙县妇幼保健院"_s;
    v.家庭住址 = u"长沙县黄花镇黄花村"_s;
    v.胞胎 = u"单胎"_s;
    // Copied after the stored numbers are set, so the main page and the side parts show the same
    // ones.
    v.母亲身份证 = v.母亲身份证号;
    v.父亲身份证 = v.父亲身份证号;
    return v;
}

} // namespace printing
