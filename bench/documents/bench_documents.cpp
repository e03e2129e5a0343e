// Table documents at scale: a generated 20 MB document of 60 tables with 40
// columns read as LoadTables reads it, the time until its first grid shows,
// and saving it after one edit against a plain copy of the file.
//
// bench_documents --generate FILE writes the document and exits.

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
#include <string>

#ifdef VELQUOR_BENCH_GUI
#include "ui/tables/grid_ctrl.h"
#include "ui/tables/table_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#endif

namespace {

constexpr std::size_t kDocumentBytes = 20u << 20;
constexpr int kTables = 60;
constexpr int kColumns = 40;

// Tables of number and word cells, with a preamble and notes between them as the game's files have.
std::string GenerateDocument() {
    std::string out = "// Generated table document for the benchmark\r\n\r\n";
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char* words[] = {"Scout", "Frigate", "Cruiser", "Plate", "Laser", "Shield", "Bio", "Ion"};
    for (int t = 0; t < kTables; ++t) {
        const std::size_t tableEnd = out.size() + kDocumentBytes / kTables;
        out += "TableStart\tTable" + std::to_string(t) + std::string(kColumns - 1, '\t') + "\r\n";
        out += "ColumnHeadingsStart";
        for (int c = 1; c < kColumns; ++c) out += "\tColumn" + std::to_string(c);
        out += "\r\nRowHeadingsStart" + std::string(kColumns, '\t') + "\r\n";
        for (int r = 1; out.size() < tableEnd; ++r) {
            out += "Row" + std::to_string(r);
            for (int c = 1; c < kColumns; ++c) {
                out += '\t';
                const std::uint32_t v = next();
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
    std::string out = "TableStart\tLong\r\nColumnHeadingsStart";
    for (int c = 1; c < 10; ++c) out += "\tColumn" + std::to_string(c);
    out += "\r\n";
    for (int r = 1; r <= 200000; ++r) {
        out += "Row" + std::to_string(r);
        for (int c = 1; c < 10; ++c) out += '\t' + std::to_string((r * 31 + c * 17) % 10007);
        out += "\r\n";
    }
    return out + "TableEnd\r\n";
}

std::string g_path;
std::string g_longPath;

std::string ReadAll(const std::string& path) {
    std::string bytes, error;
    if (!velquor::ReadWholeFile(path, bytes, error, velquor::kMaxTextFileBytes))
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
    return bytes;
}

void Load(benchmark::State& state) {
    for (auto _ : state) {
        auto document = velquor::CTableDocument::Read(velquor::DecodeText(ReadAll(g_path)));
        benchmark::DoNotOptimize(document->TableCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(g_path)));
}

void SaveAfterOneEdit(benchmark::State& state) {
    const std::string target = g_path + ".saved";
    auto document = velquor::CTableDocument::Read(velquor::DecodeText(ReadAll(g_path)));
    int value = 0;
    for (auto _ : state) {
        document->SetCell(30, 5, 5, std::u16string(u"edit") + char16_t(u'0' + value++ % 10));
        std::string bytes, reason, error;
        if (!document->SaveBytes(bytes, reason) || !velquor::SaveFileReplacing(target, bytes, error))
            state.SkipWithError("save failed");
    }
    std::filesystem::remove(target);
}

void PlainCopy(benchmark::State& state) {
    const std::string target = g_path + ".copy";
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

#ifdef VELQUOR_BENCH_GUI
// Reads the file and shows it in the table editor, as opening it in the window does.
bool OpenTables(velquor::CTableEditor& editor, const std::string& path) {
    if (!editor.Open({path, path, ReadAll(path)})) return false;
    editor.Show();
    return editor.shownGrid() != nullptr;
}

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
        QApplication::processEvents();
        grid->scrollToBottom();
        QApplication::processEvents();
        if (!grid->SetCellText(grid->RowCount() - 1, 5, QStringLiteral("edited"))) state.SkipWithError("no edit");
        QApplication::processEvents();
    }
}

// A block of 10,000 cells (1,250 rows of 8) pasted from the clipboard into the
// middle of the long table, and that paste undone, each with the repaint that
// follows. Each paste changes every cell of the block.
constexpr int kPastedRows = 1250;
constexpr int kPastedColumns = 8;
constexpr int kPasteRow = 150000;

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
    const bool undo = state.range(0) != 0;
    QWidget window;
    velquor::CTableEditor editor(&window, {});
    window.resize(1200, 800);
    editor.Place(QRect(10, 70, 1180, 720), QPoint(600, 35), 590, 37);
    window.show();
    if (!OpenTables(editor, g_longPath)) state.SkipWithError("no grid");
    velquor::CGridCtrl* grid = editor.shownGrid();
    const QString blocks[] = {PastedBlock(1), PastedBlock(2)};
    int variant = 0;
    const auto paste = [&] {
        QApplication::clipboard()->setText(blocks[variant++ % 2]);
        grid->SelectBlock({kPasteRow, 0, kPasteRow, 0});
        QApplication::processEvents();
        editor.Paste();
        QApplication::processEvents();
    };
    for (auto _ : state) {
        if (undo) {
            state.PauseTiming();
            paste();
            state.ResumeTiming();
            editor.Undo();
            QApplication::processEvents();
        } else {
            state.PauseTiming();
            QApplication::clipboard()->setText(blocks[variant++ % 2]);
            grid->SelectBlock({kPasteRow, 0, kPasteRow, 0});
            QApplication::processEvents();
            state.ResumeTiming();
            editor.Paste();
            QApplication::processEvents();
        }
    }
    const QString first = grid->CellText(kPasteRow + 1, 1);
    if (!undo && first != QStringLiteral("100000") && first != QStringLiteral("200000"))
        state.SkipWithError("no paste");
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string document = GenerateDocument();
        std::ofstream(argv[2], std::ios::binary) << document;
        std::printf("%s: %zu bytes\n", argv[2], document.size());
        return 0;
    }
    g_path = (std::filesystem::temp_directory_path() / "velquor-bench-tables.txt").string();
    const char* given = std::getenv("VELQUOR_BENCH_DOCUMENT");
    if (given) g_path = given;
    else std::ofstream(g_path, std::ios::binary) << GenerateDocument();
    g_longPath = (std::filesystem::temp_directory_path() / "velquor-bench-long-table.txt").string();
    std::ofstream(g_longPath, std::ios::binary) << GenerateLongTable();

#ifdef VELQUOR_BENCH_GUI
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!given) std::filesystem::remove(g_path);
    std::filesystem::remove(g_longPath);
    return 0;
}
