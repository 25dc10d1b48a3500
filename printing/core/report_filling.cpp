#include "printing/core/report_filling.h"

#include "printing/core/report_columns.h"
#include "printing/core/report_grid.h"
#include "printing/core/report_settings.h"
#include "store/aliases.h"
#include "store/date_text.h"
#include "store/record_engine.h"

#include <array>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

QString 两位(int number)
{
    return number < 10 ? u"0"_s + QString::number(number) : QString::number(number);
}

// 报表日期 written into a buffer of the caller's, for a register's worth of
// dates without a string each. Empty for a year beyond four digits.
QUtf8StringView 报表日期(const QDate &date, std::array<char, 10> &buffer)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1000 || year > 9999)
        return {};
    const auto put = [&buffer](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            buffer[size_t(at + i)] = char('0' + number % 10);
    };
    put(0, year, 4);
    buffer[4] = '/';
    put(5, month, 2);
    buffer[7] = '/';
    put(8, day, 2);
    return QUtf8StringView(buffer.data(), qsizetype(buffer.size()));
}

} // namespace

QString 报表日期(const QDate &date)
{
    if (date.isNull())
        return {};
    return QString::number(date.year()) + u'/' + 两位(date.month()) + u'/' + 两位(date.day());
}

int 填写报表(ReportGrid &grid, store::RecordEngine &engine, const QString &listed, const QString &记录范围,
             const QDate &今天)
{
    constexpr int 列数 = 9;
    const auto &columns = 报表列表();
    const int R = grid.rowCount();

    // The records in file order, read a window at a time when their page is
    // drawn: the first page of a million records costs that page's rows.
    QStringList fields;
    for (const 报表列 &c : columns)
        fields << c.字段;
    // Reading no record still checks that the file is open and has the fields.
    if (!engine.file(listed).scan(fields, 1, 0, [](std::span<const store::ScanValue>) {}))
        return -1;
    const int N = engine.file(listed).recordCount();
    grid.appendReadRows(N, [&engine, listed, fields](int first, int count, const ReportGrid::RowTexts &row) {
        const auto &columns = 报表列表();
        std::array<QUtf8StringView, 列数> texts;
        std::array<std::array<char, 10>, 列数> dates;
        std::array<QByteArray, 列数> longDates;
        return engine.file(listed).scan(fields, first + 1, count, [&](std::span<const store::ScanValue> values) {
            for (size_t column = 0; column < size_t(列数); ++column) {
                const auto &value = values[column];
                if (!columns[column].日期) {
                    texts[column] = value.text;
                    continue;
                }
                texts[column] = 报表日期(value.date, dates[column]);
                if (texts[column].isEmpty() && !value.date.isNull()) {
                    longDates[column] = 报表日期(value.date).toUtf8();
                    texts[column] = QUtf8StringView(longDates[column].constData(), longDates[column].size());
                }
            }
            row(texts);
        });
    });
    // The first page's rows are read now: a register that cannot be read
    // says so before any preview opens.
    if (N > 0 && (grid.cellText(R + 1, 1), grid.unreadRows() > 0))
        return -1;

    grid.setAlignment(R + 1, 1, N, 列数, ReportGrid::居左);
    grid.setLines(R + 1, 1, N, 列数, ReportGrid::表格线);
    grid.setLines(3, 1, 1, 列数, ReportGrid::表格线);

    grid.setCellText(4, 1, u"    "_s + 记录范围);

    const 报表设置 settings = 报表设置::读取(engine);
    grid.setCellText(1, 1, settings.标题);
    grid.setFontSize(1, 1, 1, 1, settings.标题字号);
    grid.setAlignment(1, 1, 1, 1, ReportGrid::居中);
    grid.setFontName(1, 1, 1, 1, settings.标题字体);

    grid.setFontSize(2, 1, R + N - 1, 列数, settings.报表字号);
    grid.setFontName(2, 1, R + N - 1, 列数, settings.报表字体);

    grid.setCellText(2, 1, u"单位："_s + settings.单位);
    grid.setAlignment(2, 1, 1, 1, ReportGrid::居左);
    grid.setFontName(2, 1, 1, 1, settings.单位字体);
    grid.setFontSize(2, 1, 1, 1, settings.单位字号);

    grid.setAlignment(3, 1, 1, 列数, ReportGrid::居中);
    for (int column = 1; column <= 列数; ++column)
        grid.setCellText(3, column, columns[size_t(column - 1)].标题);

    grid.setAlignment(4, 1, 1, 列数, ReportGrid::居左);
    grid.setCellText(4, 8, u"     共："_s + QString::number(N) + u"人"_s);

    grid.setCellText(2, 7, u"打印日期:"_s + store::dates::dateText(今天));
    grid.setAlignment(2, 7, 1, 1, ReportGrid::居右);

    ReportPageSettings page = grid.pageSettings();
    page.左边距 = 195;
    page.上边距 = 80;
    page.右边距 = 75;
    page.单元格边距 = 5;
    grid.setPageSettings(page);
    return N;
}

} // namespace printing
