#pragma once

#include <QString>

namespace store {
class RecordEngine;
}

namespace printing {

// The settings record's fields the certificate print and its offset window use.
namespace 设置字段 {
inline const QString 横坐标 = QStringLiteral("横坐标");
inline const QString 纵坐标 = QStringLiteral("纵坐标");
inline const QString yy = QStringLiteral("yy");
inline const QString dyxz = QStringLiteral("dyxz");
} // namespace 设置字段

// Offsets in tenths of a millimetre and the orientation code, as the settings
// record holds them at the moment of printing.
struct CertificatePrintSettings
{
    int X = 0;
    int Y = 0;
    int O = 0; // 1 "横向", 0 "纵向"
};

// Reads them from the settings file id.
CertificatePrintSettings 读证明打印设置(const store::RecordEngine &engine);

} // namespace printing
