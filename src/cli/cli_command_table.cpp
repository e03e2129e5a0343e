// Every velquor-cli command: its row here and its handler in a file of its
// own. The dispatch, --help, the usage text and the manual page's command list
// are made from these rows (cli_help.cpp); nothing else lists the commands.

#include "cli/cli_commands.h"

namespace velquor::cli {

// The handlers, each in the file of its command.
int RunList(const Args& args);
// This is the handler of the extract row, where ENTRY uses "/" separators; RunExtract turns any
// backslashes into "/" itself, so a tree-style name works too.
int RunExtract(const Args& args);
// This is the handler of the tables row: FILE, with --json and --write OUT. Its help promises one
// tab-separated line per table giving name, row count and column count, and with --write the bytes
// Save writes for unedited tables.
int RunTables(const Args& args);
// This is the handler of the text row: FILE and an optional --write OUT. Per its help, it prints
// the encoding (utf16 or 8bit), a tab, and the number of characters.
int RunText(const Args& args);
// This is the handler of the save-target row. Per its help, it prints where TREEPATH's entry is
// saved, the same path without the archive's own component, and refuses with an error any path
// that would leave the data folder.
int RunSaveTarget(const Args& args);
// This is the handler of the decode row, the only row that sets helpItems. DecodeFormatItems
// supplies the format codes that follow the help's closing "code:". Its help also says the exit
// status is 1 for a picture that cannot be decoded, with the JSON printed all the same.
int RunDecode(const Args& args);
// This is the handler of the render row. Its usage needs IMAGE, WIDTH, HEIGHT and --out OUT.ppm,
// while background, clip and repeat are optional; the help says black is the background unless one
// is given.
int RunRender(const Args& args);
// This is the handler of the install-folder row. Its help prints four tab-separated fields and
// lists five sources in the order they are tried: command-line, settings, registry, wine, then
// default.
int RunInstallFolder(const Args& args);
// This is the handler of the overrides row: entries that have a loose copy, in the window's tree
// order, each marked same or differs. Folders whose names have an extension are not entered,
// matching the tree.
int RunOverrides(const Args& args);
// This is the handler of the diff row, which has two usage forms: one tree path, or two files.
// Tables are reported as cell, row, column and table lines named by their headings, texts as a
// unified diff, and nothing at all when the two are the same.
int RunDiff(const Args& args);
// This is the handler of the search row: a plain value or, with --regex, a Perl-syntax expression,
// optionally case-insensitive. A file that cannot be searched is named on standard error and makes
// the status 1, but only after every other hit is printed.
int RunSearch(const Args& args);
// This is the handler of the export row. Each table becomes a UTF-8 CSV, or TSV with --tsv, named
// after the table and made unique without regard to letter case by adding "-2", "-3", so names
// stay the same from run to run.
int RunExport(const Args& args);
// This is the handler of the import row. Rows and columns are matched by heading, and unmatched
// headings are printed as column, row or extra lines; a value the table cannot hold means nothing
// is written.
int RunImport(const Args& args);
// decode's list of format codes, from the table of picture formats.
std::string DecodeFormatItems();
// This is the handler of the check row, the only row whose help is computed rather than literal:
// the row stores the view CheckHelp returns, which stays valid because CheckHelp keeps the text in
// a static string.
int RunCheck(const Args& args);
// The check's help lists the codes of the table of checks.
std::string_view CheckHelp();
// This is the handler of the package row. It zips the loose files that differ from the entry they
// override, or override none, and adds CHANGES.txt; unchanged copies are left out unless
// --include-same is given. The help promises the same bytes for the same files.
int RunPackage(const Args& args);
// This is the handler of the install-mod row. Per its help, installs are all or nothing, and each
// replaced file is kept in the mod store beside the data folder. A package is refused for entries
// outside GameDataSets/, absolute names, "..", links leading out, or read-only targets.
int RunInstallMod(const Args& args);
// This is the handler of the uninstall-mod row, which reports each file as restored, removed,
// covered or kept. A file changed since install is never thrown away.
int RunUninstallMod(const Args& args);
// This is the handler of the mods row: package names in install order with file counts; --files
// adds each path on its own tab-led line.
int RunMods(const Args& args);
// This is the handler of the conflicts row, which has two usage forms. Its exit status is 0
// whether or not there are conflicts, and a package with an entry outside GameDataSets/, but for a
// root CHANGES.txt, is refused.
int RunConflicts(const Args& args);
// This is the handler of the merge row. --write OUT is required, and --prefer N (counted from 1)
// settles the conflicts that copy took part in; otherwise the later copy wins. A ".merge" record
// of SHA-256 sums is written beside OUT.
int RunMerge(const Args& args);

namespace {

// CliCommands hands out the rows in the order written here, which differs from the handler
// declarations above. Each row sets name, usage, summary, help and run through designated
// initialisers, which C++ requires in the member order of CliCommand. A usage with two forms
// separates them with "\n", and help texts lay out their field lists with "\t" and "\n".
const CliCommand kCommands[] = {
    {.name = "list",
     .usage = "list ARCHIVE [--json]",
     .summary = "list the entries of a zip archive (.mob)",
     .help = "Lists the entries of a zip archive (.mob) in archive order, one name a line with backslashes, folder "
             "entries included. --json: an array of objects with every field of each entry.",
     .run = RunList},
    {.name = "extract",
     .usage = "extract ARCHIVE ENTRY DEST",
     .summary = "extract one entry into the folder DEST",
     .help = "Extracts the entry ENTRY (\"/\" separators; a bare name matches an entry in any folder) below the "
             "folder DEST, with its folders and time stamp, and prints the path of the file written.",
     .run = RunExtract},
    {.name = "tables",
     .usage = "tables FILE [--json] [--write OUT]",
     .summary = "the tables of a table document",
     .help = "Reads a table document and prints one line per table: its name, number of rows and number of "
             "columns, separated by tabs. --json: the tables with their cells. --write: writes the document to OUT "
             "as Save writes unedited tables.",
     .run = RunTables},
    {.name = "text",
     .usage = "text FILE [--write OUT]",
     .summary = "encoding and length of a text file",
     .help = "Prints the encoding of a text file (utf16 or 8bit), a tab and its number of characters. --write: "
             "writes it to OUT as Save writes an unedited text.",
     .run = RunText},
    {.name = "save-target",
     .usage = "save-target TREEPATH",
     .summary = "where a shown entry is saved",
     .help = "Prints where the entry at TREEPATH is saved: the same path without the archive's own component. A "
             "path that would leave the data folder is refused with an error.",
     .run = RunSaveTarget},
    {.name = "decode",
     .usage = "decode IMAGE [--format N] [--page N] [--dib OUT] [--alpha OUT] [--png OUT]",
     .summary = "decode a picture and describe it",
     .help = "Decodes a picture and prints one JSON object that describes it; the exit status is 1 when the "
             "picture cannot be decoded, the JSON printed all the same. --page N chooses the page of a picture that "
             "holds several. --dib, --alpha and --png write the device-independent bitmap, the alpha plane, or the "
             "picture as shown over black. The format comes from the file's extension, or --format N gives its "
             "code:",
     .run = RunDecode,
     .helpItems = DecodeFormatItems},
    {.name = "render",
     .usage = "render IMAGE WIDTH HEIGHT [--background RRGGBB] [--clip L,T,R,B] [--repeat N] --out OUT.ppm",
     .summary = "draw a picture scaled into a PPM file",
     .help = "Draws the picture scaled to WIDTH x HEIGHT over the background colour (black unless --background "
             "gives one), within the clip box, N times, and writes the whole surface as a binary PPM file.",
     .run = RunRender},
    {.name = "install-folder",
     .usage = "install-folder [FOLDER]",
     .summary = "the game's install folder and where it came from",
     .help = "Prints four fields separated by tabs: the install folder as tree paths begin with it; where it came "
             "from; the native folder it maps to; and the Wine prefix whose drive letters it is mapped through "
             "(empty when none). The sources, in the order they are tried:\n"
             "command-line\tFOLDER, as \"velquor FOLDER\" would open it (a native path; a relative one is taken "
             "from the working folder). Such a folder is written without a drive letter: /home/me/Moo3 becomes "
             "\\home\\me\\Moo3.\n"
             "settings\tthe folder last chosen with \"Open game folder...\" in Velquor's window, until "
             "\"Use the game's registered folder\" forgets it.\n"
             "registry\tthe game's registry value \"Program Location\" (Windows).\n"
             "wine\tthe same value in the system.reg of the first Wine prefix that has it: $WINEPREFIX, ~/.wine, "
             "then Lutris (~/Games/*/), Bottles (~/.local/share/bottles/bottles/*/ and "
             "~/.var/app/com.usebottles.bottles/data/bottles/bottles/*/) and Steam "
             "(~/.steam/steam/steamapps/compatdata/*/pfx/ and ~/.local/share/Steam/steamapps/compatdata/*/pfx/), "
             "each kind in the order of its names.\n"

             "default\tC:\\Program Files\\Infogrames Interactive\\Master of Orion 3, mapped through $WINEPREFIX or "
             "~/.wine.",
     .run = RunInstallFolder},
    {.name = "overrides",
     .usage = "overrides [DATAFOLDER] [--json]",
     .summary = "archive entries whose loose copy the game reads",
     .help = "Every entry of every .mob archive below DATAFOLDER (default: the install folder's GameDataSets) that "
             "has a loose copy, found as the game finds it, in the order the window's tree shows them: the entry's "
             "tree path, the loose file's native path and \"same\" or \"differs\", separated by tabs. Folders "
             "whose names have an extension are not gone into, as the tree does not. --json: an array of objects "
             "with treePath, loosePath and state.",
     .run = RunOverrides},
    {.name = "diff",
     .usage = "diff TREEPATH\ndiff ORIGINAL CHANGED",
     .summary = "how a loose copy differs from its original",
     .help = "How a loose copy differs from its archive original. TREEPATH names either the archive entry or the "
             "loose file; or two files are given. Tables: one line per difference, fields separated by tabs, rows "
             "and columns named by their headings:\n"
             "cell\ttable, row, column, the original's value, the changed value\n"
             "row+, row-\ttable, row (a row added or removed)\n"
             "column+, column-\ttable, column\n"
             "table+, table-\ttable\n"
             "Texts: a unified diff of lines. Nothing when the two are the same.",
     .run = RunDiff},
    {.name = "conflicts",
     .usage = "conflicts PACKAGE... [DATAFOLDER]\nconflicts DATAFOLDER",
     .summary = "where mods change the same file in different ways",
     .help = "Compares every file that two or more mods change with its original in DATAFOLDER's archives "
             "(default: the install folder's GameDataSets; none for a file no archive holds) and with each other. "
             "The mods are those installed in DATAFOLDER, in install order (a merged copy saved as a layer is "
             "none of them), then the mod packages given (zip files holding their files at GameDataSets/...); "
             "with no package, the installed mods alone. Table documents are compared cell by cell (tables, rows "
             "and columns paired by name and heading), the lines around their tables as a text merge compares "
             "them. One line per conflict, fields separated by tabs, each mod's part in that order:\n"
             "cell\ttree path, table, row, column, the original's value, each mod's value (a cell they change "
             "in different ways)\n"
             "row\ttree path, table, row, then removed, changed or same for each mod (a row one removes and "
             "another changes)\n"
             "column\ttree path, table, column, then each mod's removed, changed or same\n"
             "table\ttree path, table, then each mod's removed, changed or same\n"
             "order\ttree path, table, the rows different mods add at one place (all kept, in mod order)\n"
             "lines\ttree path, the original's line (from 1; 0 after a table it lacks), then changed or same for "
             "each mod (lines outside the tables changed in different ways)\n"
             "file\ttree path, then the mods that change it: a file that is not a table document, changed in "
             "different ways, or one of which the mod store has lost an installed mod's copy (that mod named too, "
             "the loss said on standard error), which cannot be compared\n"
             "A mod without the file, the row or the column shows the original's value. Tabs and line ends "
             "inside a field are printed as spaces. A package with an entry outside GameDataSets/ (but for "
             "CHANGES.txt at its root) is refused. The exit status is 0 whether or not there are conflicts.",
     .run = RunConflicts},
    {.name = "merge",
     .usage = "merge TREEPATH COPY... --write OUT [--prefer N]",
     .summary = "merge changed copies of a file with its original",
     .help = "Merges the copies (files) of the file at TREEPATH with its original (the archive entry TREEPATH "
             "names, or the one the loose file at TREEPATH overrides; none when it overrides none) and writes the "
             "merged document to OUT: the original with every change no other copy contradicts, a conflict "
             "settled by the later copy, or with --prefer N by copy N (counted from 1) where it took part. "
             "Table documents are merged cell by cell: the columns are the original's, then those the copies add; "
             "rows several copies add at one place are all kept. Each row and line keeps the bytes the copies "
             "share, else those of the copy that changed it; a row made from several copies is written as Save "
             "writes rows. Copies that are all the same give that copy back. Prints one line per settled conflict "
             "as conflicts prints it, ending in what was taken: a cell's value, kept or removed for a row, column "
             "or table, the number of the copy whose lines were taken; then \"record\", a tab and the file written "
             "beside OUT (its name and \".merge\") that records the SHA-256 of the original, of each copy and of "
             "OUT, to tell later whether one of them changed. The exit status is 0 whether or not there were "
             "conflicts.",
     .run = RunMerge},
    {.name = "search",
     .usage = "search PATTERN [DATAFOLDER] [--regex] [--ignore-case]",
     .summary = "table cells and text lines that match",
     .help = "Searches every table cell and text line of every \".txt\" file below DATAFOLDER (default: the "
             "install folder's GameDataSets), the entries of its \".mob\" archives and its loose files alike. "
             "PATTERN is a value, found anywhere inside a cell or line, or with --regex a regular expression in "
             "Perl's syntax; --ignore-case ignores letter case. Prints one line per hit, in the order the tree "
             "lists the files, fields separated by tabs: the file's tree path (an archive entry's runs through its "
             "archive, so an entry and its loose copy are told apart), then \"table\", the table's name, the row "
             "heading, the column heading and the cell, or \"line\", the line number (from 1) and the line. Tabs "
             "and line ends inside a field are printed as spaces. A file that cannot be searched is named on "
             "standard error and makes the exit status 1, after every hit of the others.",
     .run = RunSearch},
    {.name = "check",
     .usage = "check [DATAFOLDER] [--json] [--all]",
     .summary = "what the game would misread in a mod",
     .help = CheckHelp(),
     .run = RunCheck},
    {.name = "export",
     .usage = "export FILE OUTDIR [--table NAME] [--tsv]",
     .summary = "tables of a table document as CSV (or TSV) files",
     .help = "Writes every table of the table document FILE (or only the table NAME) into the folder OUTDIR as a "
             "UTF-8 CSV file (RFC 4180; --tsv: tab-separated) holding the grid as the window shows it: the column "
             "headings first, the row headings as the first column. Each file is named after its table, made safe "
             "for every platform and unique without regard to letter case (\"-2\", \"-3\" added), the same from run "
             "to run. Prints the path of each file written.",
     .run = RunExport},
    {.name = "import",
     .usage = "import FILE TABLE CSVFILE --write OUT",
     .summary = "one table's cells from a CSV (or TSV) file",
     .help = "Sets the cells of the table TABLE of FILE from CSVFILE (tab-separated when its name ends in \".tsv\" "
             "or \".tab\"), rows and columns matched by their headings, and writes the document to OUT as Save "
             "would. Prints one line per heading of the file that did not match: \"column\", \"row\" or \"extra\" "
             "(a row with values past the last heading), a tab and the heading. A value the table cannot hold (a "
             "character the 8-bit file's code page lacks, a tab or a line end) is reported on standard error with "
             "its row and column, and nothing is written.",
     .run = RunImport},
    {.name = "package",
     .usage = "package OUT.zip [DATAFOLDER] [--include-same]",
     .summary = "a mod package of the loose files that differ",
     .help = "Writes a mod package: a zip holding every loose file below DATAFOLDER (default: the install folder's "
             "GameDataSets) that differs from the archive entry it overrides, or overrides none, at GameDataSets/ "
             "and its path as written on disk, and CHANGES.txt (UTF-8) at the zip's root: per file and table each "
             "changed cell with its row and column headings, its line in the original, the old and the new value; "
             "rows, columns and tables added and removed; a unified diff for other texts; new files named. Loose "
             "copies equal to their originals are left out unless --include-same. The same files always give the "
             "same bytes. Prints the path of each file packed, then \"left out\", a tab and the path of each copy "
             "left out.",
     .run = RunPackage},
    {.name = "install-mod",
     .usage = "install-mod PACKAGE [DATAFOLDER]",
     .summary = "install a mod package, keeping what it replaces",
     .help = "Installs a mod package into DATAFOLDER (default: the install folder's GameDataSets); its name is "
             "its file name without .zip. Each file goes to its loose path as "
             "the game finds it, in any letter case, never as a second file differing only in case. Every file it "
             "replaces is kept in the mod store: the folder beside the data folder named after it with "
             "\".velquor-mods\", which the game does not read. All or nothing: an install cut short at any point "
             "is finished, or forgotten, by the next command on the data folder. A package holding an entry "
             "outside GameDataSets/ (but CHANGES.txt at the root), an absolute name or one with \"..\" is refused "
             "and nothing is written; so is one that would write through a link leading outside the data folder, "
             "or over a read-only file. Prints one line per file, fields separated by tabs:\n"
             "added\tthe file's path: there was no loose copy\n"
             "replaced\tthe file's path: a loose copy that differs was there (kept in the store)\n"
             "same\tthe file's path: the loose copy there holds the same bytes",
     .run = RunInstallMod},
    {.name = "uninstall-mod",
     .usage = "uninstall-mod NAME [DATAFOLDER]",
     .summary = "take an installed package out again",
     .help = "Takes the installed package NAME out of every file it wrote, all or nothing as install-mod. Prints "
             "one line per file, fields separated by tabs:\n"
             "restored\tthe file's path: what lay below the package is back\n"
             "removed\tthe file's path: nothing lay below, the file is gone\n"
             "covered\tthe file's path and the later package whose file stays there\n"
             "kept\tthe file's path and where the user's edit is: a file changed since the package wrote it is "
             "never thrown away; it stays in place when nothing is to be put back, else it goes to the mod store's "
             "kept folder",
     .run = RunUninstallMod},
    {.name = "mods",
     .usage = "mods [DATAFOLDER] [--files]",
     .summary = "the installed packages in install order",
     .help = "The installed packages in install order: the name, a tab and the number of its files. --files: "
             "each followed by its files' paths, one a line after a tab.",
     .run = RunMods},
};

}  // namespace

// The span views the static array directly, so it stays valid for the whole program and its size
// follows the number of rows; adding a row needs no other change here.
std::span<const CliCommand> CliCommands() { return kCommands; }

}  // namespace velquor::cli
