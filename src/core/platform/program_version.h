#pragma once
// The program's version, as the build sets it (the project's version).

namespace velquor {

// "0.9.1" and the like; the same for velquor, velquor-cli and the package.
const char* ProgramVersion();

}  // namespace velquor
