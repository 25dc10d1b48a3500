#pragma once

// The report grid's units, all of them lengths on paper.
//
// - Row heights and column widths: dots of 1/150 inch. The register's nine
//   columns (1600 dots, 271 mm) then fill a landscape A4 sheet between the
//   report's margins, which is what lets 10-point type sit in its narrow
//   columns ("健康状况" in 100 dots, "性别" in 60).
// - Font sizes: quarter points, so the default body size 40 is 10 pt and the
//   title's 60 is 15 pt; the font dialog's points are four times smaller.
// - Page settings (paper and margins): tenths of a millimetre.
namespace printing::units {

constexpr double 每点毫米 = 25.4 / 150.0;        // a grid length unit
constexpr double 每字号毫米 = 25.4 / 72.0 / 4.0; // a font size unit
constexpr double 每页面单位毫米 = 0.1;           // a page-settings unit
constexpr int 每磅字号 = 4;

// A font's em in grid dots.
constexpr double 字号点数(int size)
{
    return size * 每字号毫米 / 每点毫米;
}

} // namespace printing::units
