/*
 * Predicts which paper edges a certificate would cross, by working out the ink rectangle of each
 * text step and comparing it with the sheet. 证明超出纸边 feeds the steps of 证明版面 to 超出纸边, which follows
 * the font size as it goes and measures each run with 文字占位. 纸边文字 then words the result for the
 * clerk. All lengths are tenths of a millimetre, the unit of the layout.
 */
#include "printing/core/certificate_sheet_bounds.h"

#include "printing/core/certificate_layout.h"
#include "store/gbk_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

constexpr int A4长 = 2970;
constexpr int A4宽 = 2100;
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

QSize 证明纸张(int)
{
    return QSize(A4长, A4宽);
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

QList<纸边> 超出纸边(const PrintSteps &steps, QSize sheet)
{
    bool 左 = false, 右 = false, 上 = false, 下 = false;
    // Must match the size the printer starts with, as it measures any text that comes before the
    // first size step.
    int size = 起始字号;
    for (const PrintStep &step : steps) {
        if (step.kind == PrintStep::Kind::FontSize) {
            // The printer keeps its size when told a size of nothing.
            if (step.size > 0)
                size = step.size;
            continue;
        }
        const QRectF ink = 文字占位(step.x, step.y, size, step.text);
        if (ink.isNull())
            continue;
        // Ink that just touches an edge is still inside. On a sheet 2100 high, a 10 point line at
        // y = 2064 ends at 2099.3 and fits; at 2065 it crosses.
        左 = 左 || ink.left() < 0;
        右 = 右 || ink.right() > sheet.width();
        上 = 上 || ink.top() < 0;
        下 = 下 || ink.bottom() > sheet.height();
    }
    QList<纸边> edges;
    for (auto [crossed, edge] :
         {std::pair{左, 纸边::左}, std::pair{右, 纸边::右}, std::pair{上, 纸边::上}, std::pair{下, 纸边::下}})
        if (crossed)
            edges.append(edge);
    return edges;
}

QList<纸边> 证明超出纸边(const CertificateValues &values, int X, int Y, int orientation)
{
    return 超出纸边(证明版面(values, X, Y), 证明纸张(orientation));
}

QString 纸边文字(const QList<纸边> &edges)
{
    QStringList names;
    for (纸边 edge : edges) {
        switch (edge) {
        case 纸边::左:
            names << u"左边"_s;
            break;
        case 纸边::右:
            names << u"右边"_s;
            break;
        case 纸边::上:
            names << u"上边"_s;
            break;
        case 纸边::下:
            names << u"下边"_s;
            break;
        }
    }
    return names.join(u'、');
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
