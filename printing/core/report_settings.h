#pragma once

#include <QString>

namespace store {
class RecordEngine;
} // namespace store

namespace printing {

// The register report's texts and fonts in the settings record (id).
struct 报表设置
{
    QString 标题;
    int 标题字号 = 0;
    QString 单位;
    int 单位字号 = 0;
    QString 标题字体;
    QString 单位字体;
    QString 报表字体;
    int 报表字号 = 0;

    // From the settings file id.
    static 报表设置 读取(const store::RecordEngine &engine);

    friend bool operator==(const 报表设置 &, const 报表设置 &) = default;
};

} // namespace printing
