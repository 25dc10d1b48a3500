#pragma once

#include <QString>

class QWidget;

namespace platform {

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // Empty result: the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
    // A folder that exists; empty: the user cancelled.
    virtual QString folderName(QWidget *parent, const QString &caption, const QString &directory) = 0;
};

} // namespace platform
