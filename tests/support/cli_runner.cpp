/*
 * RunCli starts the command-line program with the given arguments and environment words and sends
 * its standard output and error to files in a temporary folder. It returns the exit status with
 * both captured texts, read after the child has finished. On POSIX the whole line goes through
 * std::system, so the shell splits and quotes the arguments. On Windows there is no such shell.
 * ShellWords splits the text the POSIX way, QuotedArgument rebuilds each word for the Windows
 * command line, and the child gets a merged environment block and inherited file handles.
 */
#include "cli_runner.h"

#include "test_support.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <sys/wait.h>
#endif

namespace velquor::test {

#ifdef _WIN32

namespace {

// Splits a command line written for a POSIX shell, as the tests write them:
// words apart by blanks, '...' taken as it stands, "..." with \" and \\, and a
// backslash outside quotes taking the next character as it is.
std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            // An unclosed quote takes the rest of the line: end is npos, so substr runs to the end
            // and i jumps past it.
            const std::size_t end = line.find('\'', i + 1);
            word += line.substr(i + 1, end - i - 1);
            i = end == std::string::npos ? line.size() : end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // Only a backslash before a double quote or another backslash is dropped; any
                // other backslash stays in the word.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                word += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// One argument quoted so that the program's command-line parser gives it back as it is.
std::string QuotedArgument(const std::string& argument) {
    // A non-empty argument with no blank or quote goes as it is; an empty one must be quoted or it
    // would vanish.
    if (!argument.empty() && argument.find_first_of(" \t\n\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless they come before a quote, so a run is held back. Before a
        // quote it is doubled and one more escapes the quote, so one backslash and a quote become
        // three backslashes and the quote. Before any other character the run is copied unchanged.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled so the closing quote is not taken as escaped.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    // The handles must be inheritable, and CreateProcessA is called with inheritance on, for the
    // child to use them as its standard streams.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CliResult RunCli(const std::string& cliPath, const std::string& arguments, const std::string& environment) {
    TempFolder capture;
    const std::string out = (capture / "stdout").string();
    const std::string err = (capture / "stderr").string();
    std::string commandLine = QuotedArgument(cliPath);
    for (const std::string& argument : ShellWords(arguments)) commandLine += " " + QuotedArgument(argument);

    // The child's environment: this one's, with the given NAME=value words over it.
    std::vector<std::string> variables;
    // The block is NUL-terminated strings followed by an empty one; the loop stops at that empty
    // string.
    for (const char *block = GetEnvironmentStringsA(), *at = block; *at; at += std::strlen(at) + 1)
        variables.emplace_back(at);
    for (const std::string& assignment : ShellWords(environment)) {
        // The name keeps its '=', so PATH= does not also remove PATHEXT=; the comparison ignores
        // case as Windows variable names do.
        const std::string name = assignment.substr(0, assignment.find('=') + 1);
        std::erase_if(variables,
                      [&](const std::string& v) { return _strnicmp(v.c_str(), name.c_str(), name.size()) == 0; });
        variables.push_back(assignment);
    }
    std::string block;
    for (const std::string& variable : variables) block += variable + '\0';
    // A second NUL ends the block.
    block += '\0';

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = InheritableFile(out, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = InheritableFile(err, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    CliResult result;
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, block.data(), nullptr, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // status stays -1 when the process could not be started or its exit code could not be
        // read.
        if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(handle);
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

#else

CliResult RunCli(const std::string& cliPath, const std::string& arguments, const std::string& environment) {
    TempFolder capture;
    const std::string out = (capture / "stdout").string();
    const std::string err = (capture / "stderr").string();
    // cliPath is wrapped in single quotes, so it must not contain one; arguments and environment
    // are spliced in for the shell to split.
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" + cliPath + "' " +
                                arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    CliResult result;
    // Only a normal exit gives a status; a signal or a failed system call gives -1.
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

#endif

}  // namespace velquor::test
