#pragma once

#include "platform/core/clock.h"
#include "platform/file_dialogs.h"
#include "platform/font_dialog.h"
#include "platform/message_boxes.h"
#include "platform/passphrase_prompt.h"
#include "platform/printer.h"
#include "platform/printer_provider.h"
#include "platform/url_opener.h"

namespace platform {

// The seams to everything modal or outside the program; windows receive one of these.
struct Platform
{
    MessageBoxes &messages;
    FileDialogs &files;
    FontDialog &fonts;
    PrinterProvider &printers;
    UrlOpener &urls;
    Clock &clock;
    // The main window's printer object 打印机1, which fills the certificate form.
    Printer &formPrinter;
    PassphrasePrompt &passphrases;
};

} // namespace platform
