#pragma once

#include "session/session.h"

#include <QString>

namespace testing_support {

// The edit mode as the clerk's words for it: empty, "新增" or "修改".
inline QString 编辑状态(const session::Session &session)
{
    switch (session.登记.编辑状态()) {
    case session::EditMode::新增:
        return QStringLiteral("新增");
    case session::EditMode::修改:
        return QStringLiteral("修改");
    case session::EditMode::浏览:
        break;
    }
    return {};
}

} // namespace testing_support
