#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "platform/message_boxes.h"

#include <QString>

#include <functional>
#include <optional>

namespace session {

enum class SaveKind { 新增, 修改 };

// Why the typed record cannot be saved: the box to show, and the control the
// clerk is sent back to (empty: the focus stays where it is).
struct SaveRefusal
{
    QString text;
    QString title;
    platform::Icon icon = platform::Icon::None;
    QString focus;
};

// The checks both saves run before anything is written, in the order the clerk
// meets them. `typed` gives what an edit box of the form holds, by field name.
std::optional<SaveRefusal> 保存检查(SaveKind kind, const std::function<QString(const QString &field)> &typed);

} // namespace session

#endif // Q_MOC_RUN
