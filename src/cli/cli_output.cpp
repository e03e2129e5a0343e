#include "cli/cli_output.h"

#include "platform/program_version.h"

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
                 "  install-folder [FOLDER]               the game's install folder and where it came from\n"
                 "  overrides [DATAFOLDER] [--json]       archive entries whose loose copy the game reads\n";
    return 2;
}

void Help() {
    std::cout << "usage: velquor-cli COMMAND [ARGS]\n"
                 "       velquor-cli --help | --version\n"
                 "\n"
                 "The command-line face of Velquor, the browser and editor for the data files of\n"
                 "Master of Orion III. Text is printed as UTF-8. Errors are one line\n"
                 "\"velquor-cli: MESSAGE\" on standard error with exit status 1; a bad command line\n"
                 "prints the usage and exits with status 2.\n"
                 "\n"
                 "commands:\n"
                 "  list ARCHIVE [--json]\n"
                 "      Lists the entries of a zip archive (.mob) in archive order, one name a line\n"
                 "      with backslashes, folder entries included. --json: an array of objects\n"
                 "      with every field of each entry.\n"
                 "  extract ARCHIVE ENTRY DEST\n"
                 "      Extracts the entry ENTRY (\"/\" separators; a bare name matches an entry in\n"
                 "      any folder) below the folder DEST, with its folders and time stamp, and\n"
                 "      prints the path of the file written.\n"
                 "  tables FILE [--json] [--write OUT]\n"
                 "      Reads a table document and prints one line per table: name, rows and\n"
                 "      columns, separated by tabs. --json: the tables with their cells.\n"
                 "      --write: writes the document to OUT as Save writes unedited tables.\n"
                 "  text FILE [--write OUT]\n"
                 "      Prints the encoding of a text file (utf16 or 8bit), a tab and its number\n"
                 "      of characters. --write: writes it to OUT as Save writes an unedited text.\n"
                 "  save-target TREEPATH\n"
                 "      Prints where the entry at TREEPATH is saved: the same path without the\n"
                 "      archive's own component. Refused paths give an error.\n"
                 "  decode IMAGE [--format N] [--page N] [--dib OUT] [--alpha OUT] [--png OUT]\n"
                 "      Decodes a picture and prints a JSON object describing it. The format is\n"
                 "      --format N (0 BMP, 1 GIF, 2 JPEG, 3 PNG, 4 icon, 5 TIFF, 6 TGA, 7 PCX) or\n"
                 "      comes from the extension. --dib, --alpha, --png: write the bitmap, the\n"
                 "      alpha plane, or the picture as shown over black. Exit status 1 when the\n"
                 "      picture cannot be decoded.\n"
                 "  render IMAGE WIDTH HEIGHT [--background RRGGBB] [--clip L,T,R,B] [--repeat N] --out OUT.ppm\n"
                 "      Draws the picture scaled to WIDTH x HEIGHT over the background colour,\n"
                 "      within the clip box, N times, and writes the surface as a binary PPM.\n"
                 "  install-folder [FOLDER]\n"
                 "      Prints four fields separated by tabs: the install folder as tree paths\n"
                 "      begin with it; where it came from (command-line for FOLDER, registry,\n"
                 "      wine for a Wine prefix's registry, settings for the folder chosen in\n"
                 "      Velquor's window, default); the native folder; the Wine prefix used\n"
                 "      (empty when none). FOLDER is looked at as \"velquor FOLDER\" would.\n"
                 "  overrides [DATAFOLDER] [--json]\n"
                 "      Every entry of every .mob archive below DATAFOLDER (default: the install\n"
                 "      folder's GameDataSets) that has a loose copy, found as the game finds it,\n"
                 "      in the order the tree shows them: the entry's tree path, the loose file's\n"
                 "      native path and \"same\" or \"differs\", separated by tabs. --json: an\n"
                 "      array of objects with treePath, loosePath and state.\n"
                 "\n"
                 "Commands that take a TREEPATH also take the native path of a file inside the\n"
                 "install folder.\n";
}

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
    if (!out || !out.flush()) {
        Fail("cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace velquor::cli
