#pragma once
// The key numbering shared by the browser window's key table and the key preview that feeds
// it: virtual key codes and the shift state's bits.

constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
constexpr int kOtherModifier = 8; // any modifier but these three: no command matches

constexpr int kVkEscape = 27, kVkHome = 36, kVkLeft = 37, kVkRight = 39;
constexpr int kVk0 = 48, kVk9 = 57, kVkNumpad0 = 96, kVkNumpad9 = 105, kVkAdd = 107, kVkSubtract = 109;
constexpr int kVkB = 66, kVkD = 68, kVkE = 69, kVkF = 70, kVkL = 76, kVkP = 80, kVkR = 82, kVkS = 83, kVkT = 84, kVkU = 85,
              kVkW = 87;
constexpr int kVkF3 = 114, kVkF5 = 116, kVkF12 = 123, kVkOemPlus = 187, kVkOemMinus = 189;
