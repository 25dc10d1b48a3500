#pragma once

namespace app {

// Qt's own dialogs (saving a PDF, printing, choosing a font) speak Chinese
// like the rest of the program, whatever the machine's locale. False when
// Qt's Chinese catalogue is not installed: those dialogs then stay English.
bool 载入中文界面翻译();

} // namespace app
