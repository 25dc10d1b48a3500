#pragma once

#include "platform/message_boxes.h"

#include <QString>

namespace session {

// What an operation on the register or the users came to: done, or refused
// with the message the window shows (and the control the clerk is sent back
// to, if any).
struct 操作结果
{
    enum class 状况 {
        完成,
        无权,   // the operator may not change this record
        未通过, // a check refused what was typed; nothing written
        失败,   // the record file refused the write
        已放弃, // the clerk said No
        不存在, // the record is gone (a result's copy outlived it, or another window deleted it)
    };
    状况 结果 = 状况::完成;
    QString text;
    QString title;
    platform::Icon icon = platform::Icon::None;
    QString focus;

    bool 成功() const { return 结果 == 状况::完成; }
};

} // namespace session
