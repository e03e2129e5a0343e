/*
 * Returns the version string the build defines; compilation fails without it.
 */
#include "core/platform/program_version.h"

#ifndef VELQUOR_VERSION
#error "VELQUOR_VERSION is set by the build"
#endif

namespace velquor {

const char* ProgramVersion() { return VELQUOR_VERSION; }

}  // namespace velquor
