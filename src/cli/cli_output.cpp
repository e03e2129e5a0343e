/*
 * Output shared by velquor-cli commands. Errors go to standard error with the program's prefix and
 * give status 1, and standard output is written byte for byte and flushed at once. Output files
 * are opened in binary and truncated, so no line ends are changed.
 */
#include "cli/cli_output.h"

#include "core/platform/program_version.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace velquor::cli {

int Version() {
    std::cout << "velquor-cli " << ProgramVersion() << '\n';
    return 0;
}

int Fail(std::string_view message) {
    std::cerr << "velquor-cli: " << message << '\n';
    return 1;
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

void WriteStandardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool WriteOutputFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failure to open, to write or to flush is reported by one Fail line.
    if (!out || !out.flush()) {
        Fail("cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace velquor::cli
