#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>

#include <utility>

namespace platform {

// A window of fixed size, its caption with the close box only: no maximise
// or minimise button, as the clerk's forms have.
inline void 设为固定窗口(QDialog *window, const QString &caption, QSize size)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(size);
}

// Windows put their controls at the pixel places of the clerk's paper forms
// and name each one, so that handlers and tests find it by that name.
template <typename Control, typename... Arguments>
Control *放置(QWidget *parent, const QString &name, QRect geometry, Arguments &&...arguments)
{
    auto *control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

inline QGroupBox *新分组框(QWidget *parent, const QString &name, const QString &title, QRect geometry)
{
    return 放置<QGroupBox>(parent, name, geometry, title);
}

inline QLabel *新标签(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    return 放置<QLabel>(parent, name, geometry, text);
}

inline QLineEdit *新编辑框(QWidget *parent, const QString &name, QRect geometry)
{
    return 放置<QLineEdit>(parent, name, geometry);
}

inline QRadioButton *新单选框(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    return 放置<QRadioButton>(parent, name, geometry, caption);
}

// A button Enter in another control does not press: a window that wants a
// default button names it itself.
inline QPushButton *新按钮(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *button = 放置<QPushButton>(parent, name, geometry, text);
    button->setAutoDefault(false);
    return button;
}

} // namespace platform
