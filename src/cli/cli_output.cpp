#include "cli/cli_output.h"

#include "core/checks/check_list.h"
#include "core/platform/program_version.h"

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
                 "  overrides [DATAFOLDER] [--json]       archive entries whose loose copy the game reads\n"
                 "  diff TREEPATH | diff ORIGINAL CHANGED how a loose copy differs from its original\n"

                 "  search PATTERN [DATAFOLDER] [--regex] [--ignore-case]\n"
                 "                                        every table cell and text line that matches, in the data\n"
                 "                                        folder's archives and loose files\n"
                 "  export FILE OUTDIR [--table NAME] [--tsv]\n"
                 "                                        tables of a table document as CSV (or TSV) files\n"
                 "  import FILE TABLE CSVFILE --write OUT one table's cells from a CSV (or .tsv) file, matched by\n"
                 "                                        headings; the document written to OUT\n"
                 "  check [DATAFOLDER] [--json] [--all]   what the game would misread in the copies it reads\n";
    return 2;
}

namespace {

// One line per check: its code, its severity and what it finds.
std::string CheckCodesHelp() {
    std::string text;
    for (const CheckDefinition& check : AllChecks())
        text += std::string("        ") + check.code + " (" + SeverityName(check.severity) + "): " + check.finds + "\n";
    return text;
}

}  // namespace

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
                 "      native path and \"same\" or \"differs\", separated by tabs. Folders whose\n"
                 "      names have an extension are not gone into, as the tree does not. --json:\n"
                 "      an array of objects with treePath, loosePath and state.\n"
                 "  diff TREEPATH\n"
                 "  diff ORIGINAL CHANGED\n"
                 "      How a loose copy differs from its archive original; TREEPATH names either\n"
                 "      the archive entry or the loose file, or two files are given. Tables: one\n"
                 "      line per difference, separated by tabs: cell TABLE ROW COLUMN ORIGINAL\n"
                 "      CHANGED; row+ or row- TABLE ROW; table+ or table- NAME. Texts: a unified\n"
                 "      diff of lines. Nothing when they are the same.\n"
                 "  search PATTERN [DATAFOLDER] [--regex] [--ignore-case]\n"
                 "      Searches every table cell and text line of every archive entry and loose\n"
                 "      file below DATAFOLDER (default: the install folder's GameDataSets) for\n"
                 "      PATTERN: a value, found anywhere inside a cell or line, or with --regex\n"
                 "      a regular expression in Perl's syntax; --ignore-case ignores letter\n"
                 "      case. One line per hit, in tree order, fields separated by tabs: the\n"
                 "      file's tree path (an archive entry's runs through its archive, so an\n"
                 "      entry and its loose copy are told apart), then \"table\", the table's\n"
                 "      name, the row heading, the column heading and the cell, or \"line\", the\n"
                 "      line number and the line. Tabs and line ends in a field print as spaces.\n"
                 "      Exit status 1 after the hits when a file could not be searched.\n"
                 "  export FILE OUTDIR [--table NAME] [--tsv]\n"
                 "      Writes every table of the table document FILE (or the table NAME) into\n"
                 "      the folder OUTDIR as a UTF-8 CSV file (RFC 4180; --tsv: tab-separated),\n"
                 "      the grid as the window shows it: the column headings first, the row\n"
                 "      headings as the first column. Files are named after the tables, made\n"
                 "      safe and unique. Prints the path of each file written.\n"
                 "  import FILE TABLE CSVFILE --write OUT\n"
                 "      Sets the cells of the table TABLE of FILE from CSVFILE (tab-separated\n"
                 "      when it ends in .tsv or .tab), rows and columns matched by heading, and\n"
                 "      writes the document to OUT as Save would. Prints one line per heading\n"
                 "      that did not match: \"column\", \"row\" or \"extra\" (a row with values\n"
                 "      past the last heading), a tab and the heading. A value the table cannot\n"
                 "      hold (a character the 8-bit file's code page lacks, a tab, a line end)\n"
                 "      is reported and nothing is written.\n"
                 "  check [DATAFOLDER] [--json] [--all]\n"
                 "      Checks every copy the game reads below DATAFOLDER (default: the install\n"
                 "      folder's GameDataSets): the archive entries and the loose files that\n"
                 "      stand in for them. One line per problem in tree order, fields separated\n"
                 "      by tabs: severity (error, warning, info), code, the file's tree path, the\n"
                 "      line (0 for the whole file), the table, the row heading and the column\n"
                 "      heading (empty where they do not apply), and the message.\n"
              << CheckCodesHelp()
              << "      Problems the archive's original has too are left out unless --all (their\n"
                 "      message then ends in \"[inherited]\"). --json: an array of objects with\n"
                 "      severity, code, treePath, line, table, row, column, message and inherited.\n"
                 "      Exit status 1 after the problems when an error was printed.\n"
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
