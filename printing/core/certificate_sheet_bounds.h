#pragma once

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

// The sheet, in tenths of a millimetre: A4 laid landscape, whatever the
// orientation code. The form with its two side parts only fits across a
// landscape sheet, the PDF output is always one, and card printers take the
// codes the other way round, so the code says nothing sure about the paper.
QSize 证明纸张(int orientation);

// The size the sheet writes in until the steps set one (the printer's own).
constexpr int 起始字号 = 10;

// Where the ink of a run written at (x, y) in that many points lies, in tenths
// of a millimetre. The form's face sets a character of two GBK bytes one em
// wide and a character of one byte half an em, and the line is one em high;
// spaces at either end put no ink on paper. Null for a run with no ink.
QRectF 文字占位(int x, int y, int points, const QString &run);

enum class 纸边 { 左, 右, 上, 下 };

// The edges some written run crosses, each once, in the order 左 右 上 下.
QList<纸边> 超出纸边(const PrintSteps &steps, QSize sheet);

// The same for the whole certificate (main page and both side parts).
QList<纸边> 证明超出纸边(const CertificateValues &values, int X, int Y, int orientation);

// The edges as the clerk reads them: "左边、上边".
QString 纸边文字(const QList<纸边> &edges);

// A certificate whose values have the length most certificates have, for
// judging offsets when no record is at hand.
CertificateValues 样张证明值();

} // namespace printing
