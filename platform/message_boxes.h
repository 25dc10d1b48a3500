#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace platform {

enum class Icon { None, Information, Warning, Error, Question };
// Other: the box's own button, labelled by Message::otherButton. Cancel is
// also what Escape and the close box give where the box offers it.
enum class Answer { Ok, Yes, No, Cancel, Other };

struct Message
{
    QString text;
    QString title; // empty: the box shows the program's default title
    Icon icon = Icon::None;
    QList<Answer> buttons{Answer::Ok};
    Answer defaultButton = Answer::Ok;
    // The label of the Other button, for a box that offers a way out of what it reports.
    QString otherButton = {};
};

// Every message box of the program goes through here.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(QWidget *parent, const Message &message) = 0;

    // An OK box.
    void tell(QWidget *parent, const QString &text, const QString &title = {}, Icon icon = Icon::None)
    {
        show(parent, Message{text, title, icon, {Answer::Ok}, Answer::Ok});
    }
    // A Yes/No question with the question icon; true when answered Yes.
    bool askYesNo(QWidget *parent, const QString &text, const QString &title, Answer defaultButton = Answer::Yes)
    {
        return show(parent, Message{text, title, Icon::Question, {Answer::Yes, Answer::No}, defaultButton}) ==
               Answer::Yes;
    }
};

} // namespace platform
