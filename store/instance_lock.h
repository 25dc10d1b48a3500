#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace store {

// Keeps a second copy of the program off the same data folder.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &root);
    ~InstanceLock();
    bool tryLock();
    QString message() const { return m_message; } // why it failed, for the clerk

private:
    QString m_root;
    std::unique_ptr<QLockFile> m_lock;
    QString m_message;
};

} // namespace store
