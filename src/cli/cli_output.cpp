#include "cli/cli_output.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace velquor::cli {

int Usage() {
    std::cerr << "usage: velquor-cli COMMAND [ARGS]\n"
                 "\n"
                 "commands:\n"
                 "  list ARCHIVE [--json]                 list the entries of a zip archive (.mob)\n"
                 "  extract ARCHIVE ENTRY DEST            extract one entry into the folder DEST\n"
                 "  tables FILE [--json] [--write OUT]    the tables of a table document\n"
                 "  text FILE [--write OUT]               encoding and length of a text file\n"
                 "  save-target TREEPATH                  where a shown entry is saved\n"
                 "  decode IMAGE [--format N] [--page N] [--dib OUT] [--alpha OUT] [--png OUT]\n"
                 "                                        decode a picture and describe it\n"
                 "  render IMAGE WIDTH HEIGHT [--background RRGGBB] [--clip L,T,R,B] [--repeat N] --out OUT.ppm\n"
                 "                                        draw a picture scaled into a PPM file\n"
                 "  install-folder                        the game's install folder and where it came from\n";
    return 2;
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
    if (!out || !out.flush()) {
        Fail("cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace velquor::cli
