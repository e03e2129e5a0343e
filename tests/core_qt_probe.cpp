// Built against velquor_core's settings only. With VELQUOR_PROBE_CONTROL it
// must build; without, it must fail, and only because Qt's header is out of reach.
#ifndef VELQUOR_PROBE_CONTROL
#include <QString>
int probe() { return QString().size(); }
#else
#include "core/platform/path_rules.h"
int probe() { return static_cast<int>(velquor::PathExtension("a.txt").size()); }
#endif
