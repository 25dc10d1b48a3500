#pragma once

#include <QGroupBox>

namespace platform {

// A group box whose title sits on its frame's top line, as on the paper form.
// The form's boxes are too low for a title row above the frame (the remarks
// box is 35 pixels high), so the title shares the line with the frame.
class FormGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    FormGroupBox(const QString &title, QWidget *parent = nullptr);

    // Where the title is drawn; the frame's top line runs through its middle.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
