// Built against velquor_core's settings only; it must not compile.
#include <QString>
int probe() { return QString().size(); }
