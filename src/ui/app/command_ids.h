#pragma once
// The numbers the toolbar's commands are known by.

namespace velquor {

inline constexpr int kCommandSave = 32771;
inline constexpr int kCommandCut = 32772;
inline constexpr int kCommandCopy = 32773;
inline constexpr int kCommandPaste = 32774;

}  // namespace velquor
