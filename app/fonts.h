#pragma once

namespace app {

// The forms name the Windows faces 宋体 and 黑体; map them (and their Latin
// names) to the Noto CJK faces, and use a 9-point CJK face for the controls.
void 设置中文字体();

} // namespace app
