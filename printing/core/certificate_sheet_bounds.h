#pragma once

#include "platform/core/form_paper.h"
#include "printing/core/certificate_values.h"
#include "printing/core/print_step.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

namespace printing {

// Whether a certificate stays on its sheet at given offsets. The printer
// prints whatever it is told, so a value placed past the paper's edge is
// simply lost, on a numbered form that cannot be printed again.

// The part of the sheet the printer reaches, in tenths of a millimetre from
// the paper's corner: the sheet's printable area as the job lays it.
QRectF 可印范围(const platform::FormSheet &sheet);

// The size the sheet writes in until the steps set one (the printer's own).
constexpr int 起始字号 = 10;

// Where the ink of a run written at (x, y) in that many points lies, in tenths
// of a millimetre. The form's face sets a character of two GBK bytes one em
// wide and a character of one byte half an em, and the line is one em high;
// spaces at either end put no ink on paper. Null for a run with no ink.
QRectF 文字占位(int x, int y, int points, const QString &run);

enum class 纸边 { 左, 右, 上, 下 };

// The edges of `reach` some written run crosses, each once, in the order 左 右 上 下.
QList<纸边> 超出纸边(const PrintSteps &steps, const QRectF &reach);

// The values of the certificate that would not reach the paper, by part,
// each value once in printing order.
struct 出界内容
{
    QStringList 主页;
    QStringList 第一副联;
    QStringList 第二副联;
    bool 第二副联全部 = false; // not one value of it on the paper
    bool 第一副联全部 = false;

    bool isEmpty() const { return 主页.isEmpty() && 第一副联.isEmpty() && 第二副联.isEmpty(); }
    // As the clerk reads it: "主页的省；第二副联的全部内容".
    QString 文字() const;
};
出界内容 证明出界内容(const CertificateValues &values, int X, int Y, const platform::FormSheet &sheet);

// A certificate whose values have the length most certificates have, for
// judging offsets when no record is at hand.
CertificateValues 样张证明值();

} // namespace printing
