#pragma once

#include <functional>

class QWidget;

namespace session {
class Session;
}

namespace app {

// The windows and jobs the commands start, one function each. The main window
// takes the standard set; a test hands in its own to see which one ran.
struct WindowOpeners
{
    using Opener = std::function<void(session::Session &, QWidget *parent)>;

    Opener 查询窗口;
    Opener 打印当前证明;
    Opener 报表打印预览;
    Opener 默认模板窗口; // toolbar 参数设置, 设置 > 参数设置
    Opener 报表设置窗口; // toolbar 报表设置, 报表 > 参数设置
    Opener 用户设置窗口;
    Opener 打印定位窗口;
    Opener 打印机设置; // 设置 > 打印机设置…
    Opener 数据备份窗口;
    Opener 数据恢复窗口;
    Opener 数据合并窗口;
    Opener 自动备份设置窗口; // 工具 > 自动备份设置…
    Opener 导出记录;         // 文件 > 导出…
    Opener 数据检查窗口;     // 工具 > 数据检查…
    Opener 操作日志窗口;     // 工具 > 操作日志…
    Opener 统计分析窗口;     // 报表 > 统计分析…
    Opener 入库窗口;         // 证件管理 > 入库…
    Opener 废证登记窗口;
    Opener 签发记录窗口;
    Opener 对账窗口;

    static WindowOpeners standard();
};

} // namespace app
