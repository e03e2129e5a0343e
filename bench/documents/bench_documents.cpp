// Table documents at scale: a generated 20 MB document of 60 tables with 40
// columns read as LoadTables reads it, the time until its first grid shows,
// saving it after one edit against a plain copy of the file, and three
// changed copies of it merged with it against reading the four.
//
// bench_documents --generate FILE writes the document and exits.

#include "core/gamedata/three_way_comparison.h"
#include "core/mods/document_merge.h"
#include "core/platform/file_reading.h"
#include "core/platform/safe_save.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef VELQUOR_BENCH_GUI
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#endif

namespace {

// 20 << 20 is 20,971,520 bytes, which gives each of the 60 tables a share of 349,525 bytes.
constexpr std::size_t kDocumentBytes = 20u << 20;
constexpr int kTables = 60;
// This is the number of fields per line; the first holds the row heading, which leaves 39 value
// columns.
constexpr int kColumns = 40;

// Tables of number and word cells, with a preamble and notes between them as the game's files have.
std::string GenerateDocument() {
    // Every line ends in CRLF, which ChangedCopy relies on when it splits and extends lines.
    std::string out = "// Generated table document for the benchmark\r\n\r\n";
    std::uint32_t seed = 12345;
    // The same linear congruential step, kept in a lambda so the seed carries on from table to
    // table.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char* words[] = {"Scout", "Frigate", "Cruiser", "Plate", "Laser", "Shield", "Bio", "Ion"};
    for (int t = 0; t < kTables; ++t) {
        // Rows are added until the output passes this mark, so each table slightly exceeds its
        // share, and the whole document exceeds 20 MiB.
        const std::size_t tableEnd = out.size() + kDocumentBytes / kTables;
        // Padded with 39 tabs so the line has 40 fields, like the rows.
        out += "TableStart\tTable" + std::to_string(t) + std::string(kColumns - 1, '\t') + "\r\n";
        out += "ColumnHeadingsStart";
        for (int c = 1; c < kColumns; ++c) out += "\tColumn" + std::to_string(c);
        // The row headings line and the TableEnd line carry 40 tabs, one field more than the rows.
        out += "\r\nRowHeadingsStart" + std::string(kColumns, '\t') + "\r\n";
        for (int r = 1; out.size() < tableEnd; ++r) {
            out += "Row" + std::to_string(r);
            for (int c = 1; c < kColumns; ++c) {
                out += '\t';
                const std::uint32_t v = next();
                // About one cell in seven is a word; the rest are numbers below 100,000.
                if (v % 7 == 0) out += words[(v >> 8) % 8];
                else out += std::to_string((v >> 4) % 100000);
            }
            out += "\r\n";
        }
        out += "TableEnd" + std::string(kColumns, '\t') + "\r\n" + std::string(kColumns, '\t') + "\r\n";
        out += "// notes on table " + std::to_string(t) + "\r\n";
    }
    return out;
}

// One table of 200,000 rows and 10 columns.
std::string GenerateLongTable() {
    // Lines have only 10 fields, and there is no RowHeadingsStart line.
    std::string out = "TableStart\tLong\r\nColumnHeadingsStart";
    for (int c = 1; c < 10; ++c) out += "\tColumn" + std::to_string(c);
    out += "\r\n";
    for (int r = 1; r <= 200000; ++r) {
        out += "Row" + std::to_string(r);
        // Values stay below 10007. The largest product, 200,000 × 31 + 9 × 17 = 6,200,153, fits in
        // int.
        for (int c = 1; c < 10; ++c) out += '\t' + std::to_string((r * 31 + c * 17) % 10007);
        out += "\r\n";
    }
    return out + "TableEnd\r\n";
}

// A mod's copy of the document: cells changed in every few rows (copies 0
// and 1 change some in the same way, others in their own; every copy changes
// some that another changes too), rows added here and there, and in copy 2 a
// column added to every table.
std::string ChangedCopy(const std::string& document, int copy) {
    std::string out;
    // Reserves an eighth extra for the inserted cells, column and rows.
    out.reserve(document.size() + document.size() / 8);
    std::size_t begin = 0;
    // The line count includes headings and notes, so which rows change depends on their position
    // in the file.
    for (int line = 0; begin < document.size(); ++line) {
        std::size_t end = document.find("\r\n", begin);
        // Each piece keeps its CRLF; a last line without one runs to the end of the document.
        end = end == std::string::npos ? document.size() : end + 2;
        std::string text = document.substr(begin, end - begin);
        begin = end;
        // The prefix test also matches RowHeadingsStart lines.
        const bool row = text.rfind("Row", 0) == 0;
        if (row && line % (40 + 7 * copy) == 0) {
            // Finds the second tab, so the text goes in front of the third field's content.
            const std::size_t tab = text.find('\t', text.find('\t') + 1);
            // Copy 1 writes "mod0", the same as copy 0, while copy 2 writes "mod2".
            text.insert(tab + 1, "mod" + std::to_string(copy == 1 ? 0 : copy));
        }
        // The extra field goes in before the closing CRLF, so each matching line gains one field.
        if (copy == 2 && (row || text.rfind("ColumnHeadingsStart", 0) == 0))
            text.insert(text.size() - 2, row ? "\t1" : "\tAdded");
        out += text;
        if (row && line % 997 == copy)
            out += "Added" + std::to_string(copy) + "_" + std::to_string(line) + "\t1\t2\r\n";
    }
    return out;
}

// main sets these before any benchmark runs: the main document, the long table and the three
// changed copies.
std::string g_path;
std::string g_longPath;
std::string g_copyPaths[3];

std::string ReadAll(const std::string& path) {
    std::string bytes, error;
    // On failure the reason is printed, and whatever bytes were read, possibly none, are returned.
    // kMaxTextFileBytes is passed as the size limit.
    if (!velquor::ReadWholeFile(path, bytes, error, velquor::kMaxTextFileBytes))
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
    return bytes;
}

void Load(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration times reading the file, decoding the text and parsing it together.
        auto document = velquor::CTableDocument::Read(velquor::DecodeText(ReadAll(g_path)));
        benchmark::DoNotOptimize(document->TableCount());
    }
    // Throughput is counted against the file's size on disk, once per iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(g_path)));
}

void SaveAfterOneEdit(benchmark::State& state) {
    const std::string target = g_path + ".saved";
    // The document is read once, outside the timed loop, so only the edit and the save are timed.
    auto document = velquor::CTableDocument::Read(velquor::DecodeText(ReadAll(g_path)));
    int value = 0;
    for (auto _ : state) {
        // Cycling "edit0" to "edit9" gives the same cell a new value each iteration, so every save
        // follows a real change.
        document->SetCell(30, 5, 5, std::u16string(u"edit") + char16_t(u'0' + value++ % 10));
        std::string bytes, reason, error;
        // Producing the bytes and replacing the file are both timed; if either fails, the
        // benchmark is marked "save failed".
        if (!document->SaveBytes(bytes, reason) || !velquor::SaveFileReplacing(target, bytes, error))
            state.SkipWithError("save failed");
    }
    std::filesystem::remove(target);
}

// The baseline for saving: read the document and write it unchanged to another file.
void PlainCopy(benchmark::State& state) {
    const std::string target = g_path + ".copy";
    // Argument 1 adds an fsync before close; argument 0 leaves the data to the system's cache.
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        const std::string bytes = ReadAll(g_path);
        FILE* out = std::fopen(target.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        if (sync) fsync(fileno(out));
        std::fclose(out);
    }
    std::filesystem::remove(target);
}

// The original and the three copies read as a table document each.
void ReadFour(benchmark::State& state) {
    // The baseline for the merge: the same four files read and parsed, with no comparison.
    for (auto _ : state) {
        for (const std::string& path : {g_path, g_copyPaths[0], g_copyPaths[1], g_copyPaths[2]}) {
            auto document = velquor::CTableDocument::Read(velquor::DecodeText(ReadAll(path)));
            benchmark::DoNotOptimize(document->TableCount());
        }
    }
}

// The four read, compared three ways, and merged into one document.
void MergeThreeCopies(benchmark::State& state) {
    std::size_t conflicts = 0;
    for (auto _ : state) {
        // The copies are built afresh each iteration because the comparison takes them by move.
        std::vector<std::optional<std::string>> copies;
        for (const std::string& path : g_copyPaths) copies.push_back(ReadAll(path));
        const velquor::CThreeWayComparison comparison(ReadAll(g_path), std::move(copies));
        const velquor::DocumentMerge merged = velquor::MergeCopies(comparison);
        if (merged.bytes.empty()) state.SkipWithError("no merge");
        // Keeps the last iteration's count of settled entries, which is reported as the
        // "conflicts" counter.
        conflicts = merged.settled.size();
    }
    state.counters["conflicts"] = double(conflicts);
}

#ifdef VELQUOR_BENCH_GUI
// Reads the file and shows it in the table editor, as opening it in the window does.
bool OpenTables(velquor::CTableEditor& editor, const std::string& path) {
    // Returns false if opening fails or no grid is shown.
    if (!editor.Open({path, path, ReadAll(path)})) return false;
    editor.Show();
    return editor.shownGrid() != nullptr;
}

// The window and editor are built once, and each iteration reopens the same document in them.
void FirstGrid(benchmark::State& state) {
    QWidget window;
    velquor::CTableEditor editor(&window, {});
    window.resize(1200, 800);
    editor.Place(QRect(10, 70, 1180, 720), QPoint(600, 35), 590, 37);
    window.show();
    for (auto _ : state) {
        if (!OpenTables(editor, g_path)) state.SkipWithError("no grid");
        QApplication::processEvents();  // the first paint of the grid
    }
}

// The long table: shown, scrolled to its last row and painted, one cell edited there.
void LongTableGrid(benchmark::State& state) {
    QWidget window;
    velquor::CTableEditor editor(&window, {});
    window.resize(1200, 800);
    editor.Place(QRect(10, 70, 1180, 720), QPoint(600, 35), 590, 37);
    window.show();
    for (auto _ : state) {
        if (!OpenTables(editor, g_longPath)) state.SkipWithError("no grid");
        velquor::CGridCtrl* grid = editor.shownGrid();
        // Events are processed after each step, so the layout and painting each step causes fall
        // inside the timed iteration.
        QApplication::processEvents();
        grid->scrollToBottom();
        QApplication::processEvents();
        // Edits column 5 of the last row, reached by the scroll.
        if (!grid->SetCellText(grid->RowCount() - 1, 5, QStringLiteral("edited"))) state.SkipWithError("no edit");
        QApplication::processEvents();
    }
}

// A block of 10,000 cells (1,250 rows of 8) pasted from the clipboard into the
// middle of the long table, and that paste undone, each with the repaint that
// follows. Each paste changes every cell of the block.
constexpr int kPastedRows = 1250;
constexpr int kPastedColumns = 8;
// This is the paste target's top row in the 200,000-row table.
constexpr int kPasteRow = 150000;

// Cell (r, c) holds variant × 100,000 + r × 10 + c, so variant 1 runs from 100000 to 112497 and
// variant 2 from 200000 to 212497.
QString PastedBlock(int variant) {
    QString text;
    for (int r = 0; r < kPastedRows; ++r) {
        for (int c = 0; c < kPastedColumns; ++c) {
            if (c > 0) text += QLatin1Char('\t');
            text += QString::number(variant * 100000 + r * 10 + c);
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void PasteCells(benchmark::State& state) {
    // Argument 0 times the paste. Argument 1 times undoing a paste that was made with timing
    // paused.
    const bool undo = state.range(0) != 0;
    QWidget window;
    velquor::CTableEditor editor(&window, {});
    window.resize(1200, 800);
    editor.Place(QRect(10, 70, 1180, 720), QPoint(600, 35), 590, 37);
    window.show();
    // The table is opened once, and every iteration pastes over the same rows.
    if (!OpenTables(editor, g_longPath)) state.SkipWithError("no grid");
    velquor::CGridCtrl* grid = editor.shownGrid();
    // Alternating the two blocks makes each paste differ from the cells already there.
    const QString blocks[] = {PastedBlock(1), PastedBlock(2)};
    int variant = 0;
    const auto paste = [&] {
        QApplication::clipboard()->setText(blocks[variant++ % 2]);
        // Selects one target cell, and the paste fills the block from there.
        grid->SelectBlock({kPasteRow, 0, kPasteRow, 0});
        QApplication::processEvents();
        editor.Paste();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        if (undo) {
            // The paste runs untimed, so only Undo and its repaint are measured.
            state.PauseTiming();
            paste();
            state.ResumeTiming();
            editor.Undo();
            QApplication::processEvents();
        } else {
            // The clipboard and selection are set untimed, so only Paste and its repaint are
            // measured.
            state.PauseTiming();
            QApplication::clipboard()->setText(blocks[variant++ % 2]);
            grid->SelectBlock({kPasteRow, 0, kPasteRow, 0});
            QApplication::processEvents();
            state.ResumeTiming();
            editor.Paste();
            QApplication::processEvents();
        }
    }
    // After paste runs, this cell is expected to hold the first value of the last block pasted,
    // 100000 or 200000; undo runs skip the check.
    const QString first = grid->CellText(kPasteRow + 1, 1);
    if (!undo && first != QStringLiteral("100000") && first != QStringLiteral("200000"))
        state.SkipWithError("no paste");
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // With --generate FILE, only the document is written and nothing is timed.
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string document = GenerateDocument();
        std::ofstream(argv[2], std::ios::binary) << document;
        std::printf("%s: %zu bytes\n", argv[2], document.size());
        return 0;
    }
    g_path = (std::filesystem::temp_directory_path() / "velquor-bench-tables.txt").string();
    // A document named by VELQUOR_BENCH_DOCUMENT is used as it is and kept at the end; otherwise
    // one is generated here.
    const char* given = std::getenv("VELQUOR_BENCH_DOCUMENT");
    if (given) g_path = given;
    else std::ofstream(g_path, std::ios::binary) << GenerateDocument();
    g_longPath = (std::filesystem::temp_directory_path() / "velquor-bench-long-table.txt").string();
    std::ofstream(g_longPath, std::ios::binary) << GenerateLongTable();
    // The copies are derived from the document in use, whether given or generated.
    const std::string original = ReadAll(g_path);
    for (int copy = 0; copy < 3; ++copy) {
        g_copyPaths[copy] =
            (std::filesystem::temp_directory_path() / ("velquor-bench-copy-" + std::to_string(copy) + ".txt")).string();
        std::ofstream(g_copyPaths[copy], std::ios::binary) << ChangedCopy(original, copy);
    }

#ifdef VELQUOR_BENCH_GUI
    // If no platform is set, Qt draws offscreen, so the GUI benchmarks need no screen.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application is built before any widget and before benchmark::Initialize, so Qt takes its
    // own options out of argv first.
    QApplication application(argc, argv);
    benchmark::RegisterBenchmark("documents/first-grid", FirstGrid)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/long-table-open-scroll-edit", LongTableGrid)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/paste-10000-cells", PasteCells)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/undo-paste-10000-cells", PasteCells)->Arg(1)->Unit(benchmark::kMillisecond);
#endif
    benchmark::RegisterBenchmark("documents/load", Load)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/save-after-one-edit", SaveAfterOneEdit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/plain-copy", PlainCopy)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/plain-copy-synced", PlainCopy)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/read-four", ReadFour)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("documents/merge-three-copies", MergeThreeCopies)->Unit(benchmark::kMillisecond);
    // Called after registration, it parses the benchmark flags that remain in argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary files are removed, but a given document is kept.
    if (!given) std::filesystem::remove(g_path);
    std::filesystem::remove(g_longPath);
    for (const std::string& path : g_copyPaths) std::filesystem::remove(path);
    return 0;
}
