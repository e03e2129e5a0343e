#include "cli/cli_commands.h"
#include "cli/cli_output.h"

namespace velquor::cli {

int RunDecode(const Args&) { return Fail("this command is not available yet"); }

int RunRender(const Args&) { return Fail("this command is not available yet"); }

}  // namespace velquor::cli
