/*
 * Turns one certificate's values into an ordered list of font-size and write steps, without
 * touching a printer. The font size is state carried from step to step, so the parts depend on
 * their order: the main page ends at size 10, a side part starts without setting a size, and it
 * ends at 10 again for the next one. Dates that were never set and the twin value 其它 produce no
 * steps, while other empty values still get theirs.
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
    // Midnight is "00" here, where 数字文本 gives "0".
    return number < 10 ? u"0"_s + QString::number(number) : QString::number(number);
}

PrintSteps 主页版面(const CertificateValues &v, int X, int Y)
{
    PrintSteps steps;
    auto size = [&steps](int points) { steps.append(PrintStep::fontSize(points)); };
    // The item names the certificate entry a step belongs to, so the several writes of one date
    // share a name.
    auto write = [&steps](int x, int y, const QString &text, const QString &item) {
        steps.append(PrintStep::write(x, y, text, item));
    };

    size(10);
    write(X + 10, Y + 20, v.新生儿姓名, u"新生儿姓名"_s);
    // Any value other than 男, an empty one included, puts the tick at X + 260.
    write(v.性别 == u"男"_s ? X + 195 : X + 260, Y + 20, tick, u"性别"_s);

    size(9);
    if (hasDate(v.出生时间)) {
        const QDate date = v.出生时间.date();
        const QTime time = v.出生时间.time();
        write(X + 480, Y + 10, 数字文本(date.year()), u"出生时间"_s);
        write(X + 600, Y + 10, 数字文本(date.month()), u"出生时间"_s);
        write(X + 666, Y + 10, 数字文本(date.day()), u"出生时间"_s);
        write(X + 736, Y + 10, 数字文本(time.hour()), u"出生时间"_s);
        write(X + 800, Y + 10, 数字文本(time.minute()), u"出生时间"_s);
    }

    size(10);
    write(X - 50, Y + 100, v.省, u"省"_s);
    write(X + 90, Y + 100, v.市, u"市"_s);
    write(X + 250, Y + 100, v.县, u"县"_s);
    write(X + 430, Y + 100, v.乡, u"乡"_s);
    write(X + 776, Y + 100, v.出生孕周, u"出生孕周"_s);
    // The last position takes every value that is neither 良好 nor 一般.
    const int healthX = v.健康状况 == u"良好"_s ? X + 120 : v.健康状况 == u"一般"_s ? X + 280 : X + 400;
    write(healthX, Y + 190, tick, u"健康状况"_s);
    // Weight and length are one run joined by eight spaces, so a longer weight pushes the length
    // to the right.
    write(X + 550, Y + 180, v.体重 + u"        "_s + v.身长, u"体重、身长"_s);
    write(X - 30, Y + 285, v.母亲姓名, u"母亲姓名"_s);
    write(X + 250, Y + 285, v.母亲年龄 + u"岁"_s, u"母亲年龄"_s);
    write(X + 390, Y + 285, v.母亲国籍, u"母亲国籍"_s);
    write(X + 700, Y + 285, v.母亲民族, u"母亲民族"_s);
    // The main page spaces the number out to meet its printed boxes; the side parts write 母亲身份证号
    // as one plain run.
    write(X + 40, Y + 367, 身份证号间隔(v.母亲身份证), u"母亲身份证号"_s);
    write(X - 30, Y + 450, v.父亲姓名, u"父亲姓名"_s);
    write(X + 250, Y + 450, v.父亲年龄 + u"岁"_s, u"父亲年龄"_s);
    write(X + 390, Y + 450, v.父亲国籍, u"父亲国籍"_s);
    write(X + 700, Y + 450, v.父亲民族, u"父亲民族"_s);
    write(X + 40, Y + 532, 身份证号间隔(v.父亲身份证), u"父亲身份证号"_s);
    if (v.出生地点分类 == u"医院"_s) {
        write(X + 245, Y + 620, tick, u"出生地点分类"_s);
    } else if (v.出生地点分类 == u"妇幼保健院"_s) {
        write(X + 495, Y + 620, tick, u"出生地点分类"_s);
    } else if (v.出生地点分类 == u"家庭"_s) {
        write(X + 630, Y + 620, tick, u"出生地点分类"_s);
    } else {
        // Any other place is written out as well as ticked, its text 20 units (2 mm) above the
        // tick. An empty value also lands here and gets the tick alone.
        write(X + 750, Y + 600, v.出生地点分类, u"出生地点分类"_s);
        write(X + 845, Y + 620, tick, u"出生地点分类"_s);
    }
    write(X + 40, Y + 695, v.接生机构名称, u"接生机构名称"_s);

    size(9);
    if (hasDate(v.签发日期)) {
        const QDate date = v.签发日期.date();
        write(X + 480, Y + 810, 数字文本(date.year()), u"签发日期"_s);
        write(X + 600, Y + 810, 数字文本(date.month()), u"签发日期"_s);
        write(X + 680, Y + 810, 数字文本(date.day()), u"签发日期"_s);
    }

    // Set even when no twin value follows, because the side part's first writes rely on this size.
    size(10);
    if (v.胞胎 != 其它)
        write(X + 760, Y + 810, v.胞胎, u"胞胎"_s);
    return steps;
}

PrintSteps 副联版面(const CertificateValues &v, int x0, int Y)
{
    PrintSteps steps;
    auto size = [&steps](int points) { steps.append(PrintStep::fontSize(points)); };
    auto write = [&steps](int x, int y, const QString &text, const QString &item) {
        steps.append(PrintStep::write(x, y, text, item));
    };
    // Side part rows count from 1.4 mm below Y. With Y = 0 the name row is at 14 - 70 = -56, which
    // is above the offset's origin.
    const int y0 = Y + 14;
    const bool born = hasDate(v.出生时间);
    const bool issued = hasDate(v.签发日期);

    write(x0 + 1480, y0 - 70, v.新生儿姓名, u"新生儿姓名"_s);
    write(x0 + 1760, y0 - 70, v.性别, u"性别"_s);
    if (v.胞胎 != 其它)
        write(x0 + 1390, y0 + 830, v.胞胎, u"胞胎"_s);

    size(9);
    // The birth year comes before the issue date and the rest of the birth date after it. Each
    // write has its own coordinates, so this affects only the order of steps, but both birth
    // blocks need the same guard.
    if (born)
        write(x0 + 1486, y0, 数字文本(v.出生时间.date().year()), u"出生时间"_s);
    if (issued) {
        const QDate date = v.签发日期.date();
        write(x0 + 1506, y0 + 830, 数字文本(date.year()), u"签发日期"_s);
        write(x0 + 1606, y0 + 830, 两位数字(date.month()), u"签发日期"_s);
        write(x0 + 1676, y0 + 830, 两位数字(date.day()), u"签发日期"_s);
    }
    if (born) {
        const QDate date = v.出生时间.date();
        const QTime time = v.出生时间.time();
        write(x0 + 1591, y0, 两位数字(date.month()), u"出生时间"_s);
        write(x0 + 1641, y0, 两位数字(date.day()), u"出生时间"_s);
        write(x0 + 1700, y0, 两位数字(time.hour()), u"出生时间"_s);
        write(x0 + 1755, y0, 两位数字(time.minute()), u"出生时间"_s);
    }

    size(10);
    write(x0 + 1480, y0 + 65, v.出生医院, u"出生医院"_s);
    write(x0 + 1480, y0 + 140, v.母亲姓名, u"母亲姓名"_s);
    write(x0 + 1760, y0 + 140, v.母亲年龄, u"母亲年龄"_s);
    write(x0 + 1410, y0 + 210, v.母亲国籍, u"母亲国籍"_s);
    write(x0 + 1760, y0 + 210, v.母亲民族, u"母亲民族"_s);

    size(9);
    write(x0 + 1510, y0 + 280, v.母亲身份证号, u"母亲身份证号"_s);

    size(10);
    write(x0 + 1480, y0 + 350, v.父亲姓名, u"父亲姓名"_s);
    write(x0 + 1760, y0 + 350, v.父亲年龄, u"父亲年龄"_s);
    write(x0 + 1410, y0 + 420, v.父亲国籍, u"父亲国籍"_s);
    write(x0 + 1760, y0 + 420, v.父亲民族, u"父亲民族"_s);

    size(9);
    write(x0 + 1510, y0 + 490, v.父亲身份证号, u"父亲身份证号"_s);

    size(10);
    write(x0 + 1480, y0 + 560, v.家庭住址, u"家庭住址"_s);
    return steps;
}

PrintSteps 证明版面(const CertificateValues &values, int X, int Y)
{
    // 打印主页 writes these three parts itself with the same offsets, so a change here must be made
    // there too. The copies lie 600 units (60 mm) apart: with X = 0 the newborn's name starts at
    // 1476 on the first and 2076 on the second.
    return 主页版面(values, X, Y) + 副联版面(values, X - 4, Y) + 副联版面(values, X + 596, Y);
}

} // namespace printing
