#pragma once
// The numbers commands and controls are routed by.

namespace velquor {

inline constexpr int kCommandSave = 32771;
inline constexpr int kCommandCut = 32772;
inline constexpr int kCommandCopy = 32773;
inline constexpr int kCommandPaste = 32774;

inline constexpr int kControlTree = 1000;
inline constexpr int kControlPicture = 1002;
inline constexpr int kControlTextView = 1003;
inline constexpr int kControlTableCombo = 1004;
inline constexpr int kControlTableLabel = 1005;

inline constexpr int kFirstGridId = 2000;

}  // namespace velquor
