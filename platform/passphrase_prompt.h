#pragma once

#include "platform/core/passphrase.h"

#include <QString>

#include <optional>

class QWidget;

namespace platform {

// Every passphrase of an encrypted backup is asked for here, so a test can
// answer; the answer lives only as long as the work that needs it.
class PassphrasePrompt
{
public:
    virtual ~PassphrasePrompt() = default;
    // For a new encrypted archive: typed twice, its strength shown while it
    // is typed. nullopt: the clerk cancelled.
    virtual std::optional<口令> newPassphrase(QWidget *parent) = 0;
    // For reading the encrypted archive at that path. nullopt: cancelled.
    virtual std::optional<口令> passphraseFor(QWidget *parent, const QString &archive) = 0;
};

} // namespace platform
