#pragma once
// What every velquor-cli command shares: the one-line error, JSON string
// escaping, and writing output files.

#include <string>
#include <string_view>

namespace velquor::cli {

// Prints "velquor-cli VERSION" to standard output and returns 0.
int Version();

// Prints "velquor-cli: <message>" to standard error and returns 1.
int Fail(std::string_view message);

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);

// Writes text to standard output as it is, at once.
void WriteStandardOutput(std::string_view text);

// Writes bytes to a file given on the command line (a native path); false and
// a message through Fail's format when that fails.
bool WriteOutputFile(const std::string& path, std::string_view bytes);

}  // namespace velquor::cli
