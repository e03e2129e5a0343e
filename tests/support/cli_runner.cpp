#include "cli_runner.h"

#include "test_support.h"

#include <sys/wait.h>
#include <cstdlib>

namespace velquor::test {

CliResult RunCli(const std::string& cliPath, const std::string& arguments, const std::string& environment) {
    TempFolder capture;
    const std::string out = (capture / "stdout").string();
    const std::string err = (capture / "stderr").string();
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" + cliPath + "' " +
                                arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    CliResult result;
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

}  // namespace velquor::test
