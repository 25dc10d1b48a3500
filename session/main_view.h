#pragma once

#include <QString>

namespace session {

// What a window opened from the main window may ask of it. The shell
// implements it over the record form and the status bar; every call acts on
// the engine's current file, which a caller leaves as the main window's file.
class MainView
{
public:
    virtual ~MainView() = default;

    virtual void 显示当前记录() = 0;
    virtual void 刷新记录列表() = 0;
    virtual void 更新记录计数() = 0;
    // The label 提示3 above the record list.
    virtual void 设置记录提示(const QString &text) = 0;
    // Panel 1 of the status bar (the operator).
    virtual void 设置操作员提示(const QString &text) = 0;
    // What an edit box of the form shows right now, by its control name.
    virtual QString 编辑框文字(const QString &control) const = 0;
};

} // namespace session
