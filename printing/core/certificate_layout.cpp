/*
 * Builds the certificate as a list of font size and text steps, without touching a printer. 主页版面
 * places the main page, 副联版面 one side part, and 证明版面 joins them into the whole sheet. Font size
 * carries over from one step to the next, across the parts too, so the order of steps matters
 * wherever the size changes. Dates pass hasDate first, and an unset one adds no steps.
 */
#include "printing/core/certificate_layout.h"

#include "printing/core/certificate_id_run.h"
#include "store/date_text.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString tick = u"√"_s;
const QString 其它 = u"其它"_s;

// A date that was never set would print as a year before 1900 on a numbered
// form; its parts are left blank instead, for the clerk to write by hand.
bool hasDate(const QDateTime &value)
{
    return !store::dates::isUnset(value);
}

} // namespace

QString 数字文本(int number)
{
    return QString::number(number);
}

QString 两位数字(int number)
{
    return number < 10 ? u"0"_s + QString::number(number) : QString::number(number);
}

PrintSteps 主页版面(const CertificateValues &v, int X, int Y)
{
    PrintSteps steps;
    auto size = [&steps](int points) { steps.append(PrintStep::fontSize(points)); };
    auto write = [&steps](int x, int y, const QString &text) { steps.append(PrintStep::write(x, y, text)); };

    size(10);
    write(X + 10, Y + 20, v.新生儿姓名);
    // With X = 220 the tick lands at 415 for 男 and at 480 for every other value, an empty one
    // included.
    write(v.性别 == u"男"_s ? X + 195 : X + 260, Y + 20, tick);

    size(9);
    if (hasDate(v.出生时间)) {
        const QDate date = v.出生时间.date();
        const QTime time = v.出生时间.time();
        write(X + 480, Y + 10, 数字文本(date.year()));
        write(X + 600, Y + 10, 数字文本(date.month()));
        write(X + 666, Y + 10, 数字文本(date.day()));
        write(X + 736, Y + 10, 数字文本(time.hour()));
        write(X + 800, Y + 10, 数字文本(time.minute()));
    }

    size(10);
    write(X - 50, Y + 100, v.省);
    write(X + 90, Y + 100, v.市);
    write(X + 250, Y + 100, v.县);
    write(X + 430, Y + 100, v.乡);
    write(X + 776, Y + 100, v.出生孕周);
    // With X = 220 the tick lands at 340, 500 or 620; the last takes any value other than the two
    // named, so some box is always ticked.
    const int healthX = v.健康状况 == u"良好"_s ? X + 120 : v.健康状况 == u"一般"_s ? X + 280 : X + 400;
    write(healthX, Y + 190, tick);
    // One run, not two: the length starts eight spaces after the weight ends, so its place shifts
    // with the number of characters in the weight.
    write(X + 550, Y + 180, v.体重 + u"        "_s + v.身长);
    write(X - 30, Y + 285, v.母亲姓名);
    // The suffix is written even when the age is empty; the side parts print the age without it.
    write(X + 250, Y + 285, v.母亲年龄 + u"岁"_s);
    write(X + 390, Y + 285, v.母亲国籍);
    write(X + 700, Y + 285, v.母亲民族);
    // The main page takes the box text, spaced out to 18 positions; the side parts write the
    // stored number unspaced.
    write(X + 40, Y + 367, 身份证号间隔(v.母亲身份证));
    write(X - 30, Y + 450, v.父亲姓名);
    write(X + 250, Y + 450, v.父亲年龄 + u"岁"_s);
    write(X + 390, Y + 450, v.父亲国籍);
    write(X + 700, Y + 450, v.父亲民族);
    write(X + 40, Y + 532, 身份证号间隔(v.父亲身份证));
    if (v.出生地点分类 == u"医院"_s) {
        write(X + 245, Y + 620, tick);
    } else if (v.出生地点分类 == u"妇幼保健院"_s) {
        write(X + 495, Y + 620, tick);
    } else if (v.出生地点分类 == u"家庭"_s) {
        write(X + 630, Y + 620, tick);
    } else {
        // A category without a box of its own is written out as text, 20 units (2 mm) above the
        // line of the tick that follows.
        write(X + 750, Y + 600, v.出生地点分类);
        write(X + 845, Y + 620, tick);
    }
    write(X + 40, Y + 695, v.接生机构名称);

    size(9);
    if (hasDate(v.签发日期)) {
        const QDate date = v.签发日期.date();
        write(X + 480, Y + 810, 数字文本(date.year()));
        write(X + 600, Y + 810, 数字文本(date.month()));
        write(X + 680, Y + 810, 数字文本(date.day()));
    }

    // Besides the run below, this sets the size in which the first side part starts.
    size(10);
    if (v.胞胎 != 其它)
        write(X + 760, Y + 810, v.胞胎);
    return steps;
}

PrintSteps 副联版面(const CertificateValues &v, int x0, int Y)
{
    PrintSteps steps;
    auto size = [&steps](int points) { steps.append(PrintStep::fontSize(points)); };
    auto write = [&steps](int x, int y, const QString &text) { steps.append(PrintStep::write(x, y, text)); };
    // All rows hang on y0: with Y = 240 it is 254, and the name row, 70 higher, lies at 184.
    const int y0 = Y + 14;
    // The two dates are tested apart, so a missing issue date still lets the birth date print.
    const bool born = hasDate(v.出生时间);
    const bool issued = hasDate(v.签发日期);

    write(x0 + 1480, y0 - 70, v.新生儿姓名);
    write(x0 + 1760, y0 - 70, v.性别);
    if (v.胞胎 != 其它)
        write(x0 + 1390, y0 + 830, v.胞胎);

    size(9);
    if (born)
        write(x0 + 1486, y0, 数字文本(v.出生时间.date().year()));
    if (issued) {
        const QDate date = v.签发日期.date();
        write(x0 + 1506, y0 + 830, 数字文本(date.year()));
        write(x0 + 1606, y0 + 830, 两位数字(date.month()));
        write(x0 + 1676, y0 + 830, 两位数字(date.day()));
    }
    if (born) {
        const QDate date = v.出生时间.date();
        const QTime time = v.出生时间.time();
        write(x0 + 1591, y0, 两位数字(date.month()));
        write(x0 + 1641, y0, 两位数字(date.day()));
        write(x0 + 1700, y0, 两位数字(time.hour()));
        write(x0 + 1755, y0, 两位数字(time.minute()));
    }

    size(10);
    write(x0 + 1480, y0 + 65, v.出生医院);
    write(x0 + 1480, y0 + 140, v.母亲姓名);
    write(x0 + 1760, y0 + 140, v.母亲年龄);
    write(x0 + 1410, y0 + 210, v.母亲国籍);
    write(x0 + 1760, y0 + 210, v.母亲民族);

    size(9);
    write(x0 + 1510, y0 + 280, v.母亲身份证号);

    size(10);
    write(x0 + 1480, y0 + 350, v.父亲姓名);
    write(x0 + 1760, y0 + 350, v.父亲年龄);
    write(x0 + 1410, y0 + 420, v.父亲国籍);
    write(x0 + 1760, y0 + 420, v.父亲民族);

    size(9);
    write(x0 + 1510, y0 + 490, v.父亲身份证号);

    // Must stay 10: the second side part writes its name, sex and 胞胎 before setting any size and
    // inherits this one.
    size(10);
    write(x0 + 1480, y0 + 560, v.家庭住址);
    return steps;
}

PrintSteps 证明版面(const CertificateValues &values, int X, int Y)
{
    // With X = 220 the side parts start at 216 and 816, 60 mm apart. 打印主页 repeats these two
    // offsets when it prints, so change both places together, or the edge check will judge a
    // different sheet from the one printed.
    return 主页版面(values, X, Y) + 副联版面(values, X - 4, Y) + 副联版面(values, X + 596, Y);
}

} // namespace printing
