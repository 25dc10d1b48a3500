// Whether what the certificate writes stays on its sheet: the extent of each
// run (GBK bytes as half ems, at the size in force) against the part of the
// chosen paper, as laid, that the printer reaches; the edges crossed and the
// values lost as the clerk is told them.
#include "printing/core/certificate_layout.h"
#include "printing/core/certificate_sheet_bounds.h"

#include <QTest>

using namespace Qt::StringLiterals;
using printing::PrintStep;
using printing::PrintSteps;
using printing::纸边;

using Edges = QList<纸边>;
// Lets a sheet travel in a test column and through QFETCH. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(platform::FormSheet)

namespace {

// Ten points are 10/72 inch, and an inch is 254 tenths of a millimetre. A half em is 17.64, so
// whole coordinates fall just to either side of an edge: 36 or 18 units before it fit, 35 or 17 do
// not.
constexpr double em10 = 10 * 254.0 / 72.0; // 35.28 tenths of a millimetre

// A4 laid as the orientation code lays it, the printer reaching all but `margin` millimetres of each edge.
platform::FormSheet a4(bool landscape, double margin = 0)
{
    platform::FormSheet sheet;
    sheet.printerName = u"证卡打印机"_s;
    sheet.paperName = u"A4"_s;
    sheet.landscape = landscape;
    sheet.size = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    // The same margin on each side means nothing has to be turned with the paper. With 6.35 on
    // upright A4 the reach runs from 6.35 to 203.65 mm across and from 6.35 to 290.65 mm down.
    sheet.printable = QRectF(QPointF(0, 0), sheet.size).adjusted(margin, margin, -margin, -margin);
    return sheet;
}

// In tenths of a millimetre, the unit of the layout's coordinates, while a FormSheet is in
// millimetres.
const QRectF landscapeA4(0, 0, 2970, 2100);
const QRectF portraitA4(0, 0, 2100, 2970);

} // namespace

// The tests build on one another: the sheet's reach, the ink of one run, the edges a list of steps
// crosses, then the whole sample certificate at given offsets, and at last the text that names the
// lost values. When several fail, start with the earliest.
class TestCertificateLayoutSheet : public QObject
{
    Q_OBJECT

private slots:
    void reachInTenthsOfAMillimetre();
    void paperLaidForTheJob();
    void inkOfARun_data();
    void inkOfARun();
    void edgesCrossed_data();
    void edgesCrossed();
    void everydayCertificateAtOffsets_data();
    void everydayCertificateAtOffsets();
    void valuesLostAsTheClerkReadsThem_data();
    void valuesLostAsTheClerkReadsThem();
};

void TestCertificateLayoutSheet::reachInTenthsOfAMillimetre()
{
    QCOMPARE(printing::可印范围(a4(true)), landscapeA4);
    QCOMPARE(printing::可印范围(a4(false)), portraitA4);
    // Each side loses 63.5 units, so the width is 2100 - 127 = 1973 and the height 2970 - 127 =
    // 2843.
    QCOMPARE(printing::可印范围(a4(false, 6.35)), QRectF(63.5, 63.5, 2100 - 127, 2970 - 127));
}

void TestCertificateLayoutSheet::paperLaidForTheJob()
{
    // A printer leaving 5 mm left, 4 at the top, 3 right and 6 at the foot of the paper standing.
    const QMarginsF margins(5, 4, 3, 6);
    const auto upright = platform::FormSheet::laid(u"甲"_s, u"A4"_s, QSizeF(210, 297), margins, false);
    QCOMPARE(upright.size, QSizeF(210, 297));
    // Width 210 - 5 - 3 = 202 and height 297 - 4 - 6 = 287. The four margins differ so that a
    // mix-up of sides changes the numbers.
    QCOMPARE(upright.printable, QRectF(5, 4, 202, 287));
    QVERIFY(!upright.landscape);
    // Turned a quarter counter-clockwise: the foot comes to the left, the left edge to the top.
    const auto across = platform::FormSheet::laid(u"甲"_s, u"A4"_s, QSizeF(210, 297), margins, true);
    QCOMPARE(across.size, QSizeF(297, 210));
    // The foot's 6 mm is now on the left and the left's 5 mm on top, leaving the top's 4 mm on the
    // right and the right's 3 mm at the foot: 297 - 6 - 4 = 287 and 210 - 5 - 3 = 202.
    QCOMPARE(across.printable, QRectF(6, 5, 287, 202));
    QVERIFY(across.landscape);
    QCOMPARE(across.printerName, u"甲"_s);
}

void TestCertificateLayoutSheet::inkOfARun_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QRectF>("ink"); // from a run written at (100, 200)

    QTest::newRow("Chinese: an em a character") << 10 << u"示范一"_s << QRectF(100, 200, 3 * em10, em10);
    QTest::newRow("digits: half an em") << 10 << u"3400"_s << QRectF(100, 200, 2 * em10, em10);
    // Two digits of one byte and a character of two make four bytes, so four half ems.
    QTest::newRow("mixed: GBK bytes") << 10 << u"28岁"_s << QRectF(100, 200, 2 * em10, em10);
    QTest::newRow("scales with the size") << 20 << u"中"_s << QRectF(100, 200, 2 * em10, 2 * em10);
    // Two blanks of half an em move the left side by one em, and the width covers the digits
    // alone.
    QTest::newRow("leading spaces move the ink") << 10 << u"  12"_s << QRectF(100 + em10, 200, em10, em10);
    QTest::newRow("trailing spaces put none") << 10 << u"12        "_s << QRectF(100, 200, em10, em10);
    QTest::newRow("a full-width space is blank") << 10 << u"　中"_s << QRectF(100 + em10, 200, em10, em10);
    // There are no GBK bytes to count for this character, so its width needs a rule of its own.
    QTest::newRow("a character GBK lacks: an em") << 10 << u"한"_s << QRectF(100, 200, em10, em10);
    QTest::newRow("spaces only: no ink") << 10 << u"      "_s << QRectF();
    QTest::newRow("empty: no ink") << 10 << QString() << QRectF();
}

void TestCertificateLayoutSheet::inkOfARun()
{
    QFETCH(int, points);
    QFETCH(QString, run);
    QFETCH(QRectF, ink);
    const QRectF got = printing::文字占位(100, 200, points, run);
    // Compared first so that a blank run taken for ink, or the reverse, is reported as that and
    // not as a difference in coordinates.
    QCOMPARE(got.isNull(), ink.isNull());
    QCOMPARE(got, ink);
}

void TestCertificateLayoutSheet::edgesCrossed_data()
{
    QTest::addColumn<PrintSteps>("steps");
    QTest::addColumn<QRectF>("reach");
    QTest::addColumn<Edges>("edges");

    auto write = [](int x, int y, const QString &text) { return PrintStep::write(x, y, text); };
    auto size = PrintStep::fontSize;
    // Lying exactly on the edge at 0 is not crossing it.
    QTest::newRow("touching the corner") << PrintSteps{write(0, 0, u"中"_s)} << landscapeA4 << Edges{};
    // 2934 + 35.28 = 2969.28 and 2952 + 17.64 = 2969.64, both just inside 2970.
    QTest::newRow("ending at the right edge")
        << PrintSteps{write(2970 - 36, 0, u"中"_s), write(2970 - 18, 0, u"1"_s)} << landscapeA4 << Edges{};
    QTest::newRow("a Chinese character past the right edge")
        << PrintSteps{write(2970 - 35, 0, u"中"_s)} << landscapeA4 << Edges{纸边::右};
    QTest::newRow("a digit past the right edge")
        << PrintSteps{write(2970 - 17, 0, u"1"_s)} << landscapeA4 << Edges{纸边::右};
    QTest::newRow("trailing spaces past it") << PrintSteps{write(2970 - 18, 0, u"1      "_s)} << landscapeA4 << Edges{};
    QTest::newRow("left of the corner") << PrintSteps{write(-1, 0, u"中"_s)} << landscapeA4 << Edges{纸边::左};
    // The digit starts at -17 + 17.64 = 0.64, inside the edge although the run begins outside.
    QTest::newRow("leading spaces bring it in") << PrintSteps{write(-17, 0, u" 1"_s)} << landscapeA4 << Edges{};
    QTest::newRow("above the top") << PrintSteps{write(0, -1, u"1"_s)} << landscapeA4 << Edges{纸边::上};
    QTest::newRow("ending at the foot") << PrintSteps{write(0, 2100 - 36, u"1"_s)} << landscapeA4 << Edges{};
    // 2065 + 35.28 = 2100.28, just below the foot; one unit higher, as in the row above, ends at
    // 2099.28.
    QTest::newRow("below the foot") << PrintSteps{write(0, 2100 - 35, u"1"_s)} << landscapeA4 << Edges{纸边::下};
    QTest::newRow("upright: the foot lies lower") << PrintSteps{write(0, 2100 - 35, u"1"_s)} << portraitA4 << Edges{};
    QTest::newRow("upright: the right edge lies nearer")
        << PrintSteps{write(2100 - 35, 0, u"中"_s)} << portraitA4 << Edges{纸边::右};
    // The first run starts at 62, left of 63.5. The second ends at 2900 + 35.28 = 2935.28, below
    // the reach's foot at 63.5 + 2843 = 2906.5, though still on the paper.
    QTest::newRow("a margin the printer cannot reach")
        << PrintSteps{write(62, 100, u"1"_s), write(1000, 2970 - 70, u"1"_s)} << QRectF(63.5, 63.5, 1973, 2843)
        << Edges{纸边::左, 纸边::下};
    QTest::newRow("blank runs anywhere") << PrintSteps{write(-500, -500, u"   "_s), write(5000, 5000, QString())}
                                         << landscapeA4 << Edges{};
    // At 20 points an em is 70.56, so the run ends at 3000.56. At the 10 points of the next row
    // the same position ends at 2965.28.
    QTest::newRow("the size set before the run")
        << PrintSteps{size(20), write(2970 - 40, 0, u"中"_s)} << landscapeA4 << Edges{纸边::右};
    QTest::newRow("10 points until a size is set")
        << PrintSteps{write(2970 - 40, 0, u"中"_s)} << landscapeA4 << Edges{};
    QTest::newRow("a size of nothing keeps the last")
        << PrintSteps{size(20), size(0), write(2970 - 40, 0, u"中"_s)} << landscapeA4 << Edges{纸边::右};
    // The first step crosses right and foot, the second left and top, the third left again. The
    // result follows the fixed order left, right, top, foot and not the order of the steps, and
    // has no repeats.
    QTest::newRow("every edge once, in order")
        << PrintSteps{write(3000, 3000, u"中"_s), write(-1, -1, u"中"_s), write(-9, 5, u"1"_s)} << landscapeA4
        << Edges{纸边::左, 纸边::右, 纸边::上, 纸边::下};
}

void TestCertificateLayoutSheet::edgesCrossed()
{
    QFETCH(PrintSteps, steps);
    QFETCH(QRectF, reach);
    QFETCH(Edges, edges);
    QCOMPARE(printing::超出纸边(steps, reach), edges);
}

void TestCertificateLayoutSheet::everydayCertificateAtOffsets_data()
{
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<Edges>("edges");

    // The limits come from the values nearest each edge: 民族 "汉族" at
    // X + 596 + 1760 on the second side part (X ≤ 543.4), 省 at X - 50,
    // 新生儿姓名 at Y + 14 - 70 on the side parts, 胞胎 at Y + 14 + 830.
    QTest::newRow("first-run offsets, landscape") << 220 << 240 << 1 << Edges{};
    // 汉族 is two ems wide: 543 + 596 + 1760 + 70.56 = 2969.56. At 544 it ends at 2970.56, past the
    // edge.
    QTest::newRow("X 543") << 543 << 240 << 1 << Edges{};
    QTest::newRow("X 544: the second side part") << 544 << 240 << 1 << Edges{纸边::右};
    QTest::newRow("X 50") << 50 << 240 << 1 << Edges{};
    QTest::newRow("X 49: the province") << 49 << 240 << 1 << Edges{纸边::左};
    // 56 + 14 - 70 = 0 puts the names exactly on the top edge; 55 puts them at -1.
    QTest::newRow("Y 56") << 220 << 56 << 1 << Edges{};
    QTest::newRow("Y 55: the side parts' names") << 220 << 55 << 1 << Edges{纸边::上};
    // 1220 + 14 + 830 + 35.28 = 2099.28 still fits, and one more unit ends at 2100.28.
    QTest::newRow("Y 1220") << 220 << 1220 << 1 << Edges{};
    QTest::newRow("Y 1221: the side parts' last line") << 220 << 1221 << 1 << Edges{纸边::下};
    // Upright A4 is 210 mm wide: the second side part, from 79.6 mm on, is lost.
    QTest::newRow("first-run offsets, code 0") << 220 << 240 << 0 << Edges{纸边::右};
    QTest::newRow("0, 0, code 0") << 0 << 0 << 0 << Edges{纸边::左, 纸边::右, 纸边::上};
}

void TestCertificateLayoutSheet::everydayCertificateAtOffsets()
{
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(int, orientation);
    QFETCH(Edges, edges);
    const PrintSteps steps = printing::证明版面(printing::样张证明值(), X, Y);
    // Code 1 lays the paper across; any other value here gives upright paper.
    QCOMPARE(printing::超出纸边(steps, printing::可印范围(a4(orientation == 1))), edges);
}

void TestCertificateLayoutSheet::valuesLostAsTheClerkReadsThem_data()
{
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<platform::FormSheet>("sheet");
    QTest::addColumn<QString>("text");

    // An empty text means that nothing is lost. In the others "；" parts the copies and "、" the
    // values of one copy, and a copy lost entirely is named as a whole instead of value by value.
    QTest::newRow("first-run offsets across A4") << 220 << 240 << a4(true, 6.35) << QString();
    // 汉族 of the first side part ends at 204.6 mm, past the edge at 203.65 mm.
    QTest::newRow("first-run offsets on upright A4 with margins")
        << 220 << 240 << a4(false, 6.35) << u"第一副联的母亲民族、父亲民族；第二副联的全部内容"_s;
    QTest::newRow("first-run offsets on upright A4, all reached") << 220 << 240 << a4(false) << u"第二副联的全部内容"_s;
    // The province stands at 40 - 50 = -10.
    QTest::newRow("too far left: the main page's province, once") << 40 << 240 << a4(true) << u"主页的省"_s;
    QTest::newRow("too high: both side parts' top line")
        << 220 << 50 << a4(true) << u"第一副联的新生儿姓名、性别；第二副联的新生儿姓名、性别"_s;
}

void TestCertificateLayoutSheet::valuesLostAsTheClerkReadsThem()
{
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(platform::FormSheet, sheet);
    QFETCH(QString, text);
    const printing::出界内容 off = printing::证明出界内容(printing::样张证明值(), X, Y, sheet);
    // isEmpty() and the text must agree, so a caller can test the one before showing the other.
    QCOMPARE(off.isEmpty(), text.isEmpty());
    QCOMPARE(off.文字(), text);
}

QTEST_MAIN(TestCertificateLayoutSheet)
#include "test_certificate_layout_sheet.moc"
