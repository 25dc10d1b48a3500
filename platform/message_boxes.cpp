/*
 * Both helpers only build a Message and pass it to the virtual show(), so a class that implements
 * show() gets them without further work.
 */
#include "platform/message_boxes.h"

namespace platform {

void MessageBoxes::tell(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    show(parent, Message{text, title, icon, {Answer::Ok}, Answer::Ok});
}

bool MessageBoxes::askYesNo(QWidget *parent, const QString &text, const QString &title, Answer defaultButton)
{
    return show(parent, Message{text, title, Icon::Question, {Answer::Yes, Answer::No}, defaultButton}) == Answer::Yes;
}

} // namespace platform
