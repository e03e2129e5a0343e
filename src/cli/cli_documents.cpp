#include "cli/cli_commands.h"
#include "cli/cli_output.h"

namespace velquor::cli {

int RunTables(const Args&) { return Fail("this command is not available yet"); }

int RunText(const Args&) { return Fail("this command is not available yet"); }

int RunSaveTarget(const Args&) { return Fail("this command is not available yet"); }

}  // namespace velquor::cli
