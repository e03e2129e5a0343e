// The data folder's search at scale: a generated data folder of about 500 MB
// (archives and loose files of table documents and texts, as the game keeps
// them) searched for a value, against the time of inflating every archive
// entry once; and the time from the search's start to its first hit.
//
//   bench_search --generate FOLDER [--megabytes N]   writes FOLDER/GameDataSets
//   bench_search FOLDER [--value V] [--runs N]       times the search of it

#include "core/archive/zip_reader.h"
#include "core/search/data_folder_search.h"
#include "core/search/search_pattern.h"
#include "core/text/text_codec.h"
#include "data_folder_timing.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using velquor::bench::Clock;
using velquor::bench::InflateEverything;
using velquor::bench::Median;
using velquor::bench::Seconds;
using velquor::bench::Timed;
namespace fs = std::filesystem;

constexpr const char* kPlanted = "Zorbulon";  // the value searched for by default

// A linear congruential step modulo 2^32 through unsigned wrap-around, so one seed always yields
// the same sequence and the generated folder repeats for a given size. Below drops the low 8 bits,
// whose cycles are shortest in such a generator, before taking the remainder; limit must not be
// zero.
class CRandom {
public:
    explicit CRandom(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t Next() { return m_state = m_state * 1664525u + 1013904223u; }
    std::uint32_t Below(std::uint32_t limit) { return (Next() >> 8) % limit; }

private:
    std::uint32_t m_state;
};

// Twenty-one words; every Below(21) index relies on that count.
const char* const kWords[] = {"Scout",  "Frigate", "Destroyer", "Cruiser", "Laser",   "Shield", "Armor",
                              "Plasma", "Ion",     "Fusion",    "Colony",  "Outpost", "Sol",    "Vega",
                              "Mira",   "Altair",  "Psilon",    "Humans",  "Evon",    "Nommo",  "Trilarian"};

// A table document of about bytes bytes, CR LF line ends, comments between
// tables as the game's files have; plant: how many rows in a thousand hold the value.
std::string TableDocument(std::size_t bytes, CRandom& random, int plant) {
    std::string out = "// Generated for the search benchmark\r\n\r\n";
    // The document grows table by table until it reaches bytes, and each table's rows stop at
    // tableEnd, which is capped at bytes.
    for (int t = 0; out.size() < bytes; ++t) {
        const int columns = 8 + int(random.Below(24));
        out += "TableStart\tTable" + std::to_string(t) + std::string(std::size_t(columns - 1), '\t') + "\r\n";
        out += "ColumnHeadingsStart";
        for (int c = 1; c < columns; ++c) out += "\tColumn" + std::to_string(c);
        out += "\r\nRowHeadingsStart" + std::string(std::size_t(columns), '\t') + "\r\n";
        // Each table adds 200000 to 599999 bytes of rows, less when bytes is reached first.
        const std::size_t tableEnd = std::min(bytes, out.size() + 200000 + random.Below(400000));
        for (int r = 1; out.size() < tableEnd; ++r) {
            out += std::string(kWords[random.Below(21)]) + " " + std::to_string(r);
            // With plant 1, about one row in a thousand holds the planted value, in one column
            // drawn from 1 to columns-1.
            const bool planted = int(random.Below(1000)) < plant;
            const int plantedColumn = 1 + int(random.Below(std::uint32_t(columns - 1)));
            for (int c = 1; c < columns; ++c) {
                out += '\t';
                if (planted && c == plantedColumn) out += kPlanted;
                else if (random.Below(8) == 0) out += kWords[random.Below(21)];
                else out += std::to_string(random.Below(100000));
            }
            out += "\r\n";
        }
        // TableEnd, a line of tabs and a comment line close each table.
        out += "TableEnd" + std::string(std::size_t(columns), '\t') + "\r\n" + std::string(std::size_t(columns), '\t') +
               "\r\n// notes on table " + std::to_string(t) + "\r\n";
    }
    return out;
}

// A UTF-16 text of numbered strings, as the game's string files are.
std::string StringsText(std::size_t bytes, CRandom& random, int plant) {
    std::u16string text;
    // Every UTF-16 unit is 2 bytes, so the unit count is doubled against the byte target.
    for (int n = 0; text.size() * 2 < bytes; ++n) {
        std::string line = "STR_" + std::to_string(n) + "\t";
        for (int w = 0; w < 12; ++w) {
            // Only word 5 of a line can be the planted value. The plant draw comes first, and a
            // word is drawn only when the value is not planted.
            line += (int(random.Below(1000)) < plant && w == 5) ? kPlanted : kWords[random.Below(21)];
            line += ' ';
        }
        line += "\r\n";
        // Each char widens to one unit, which holds because the lines are ASCII only.
        text.append(line.begin(), line.end());
    }
    return velquor::EncodeUtf16LittleEndian(text);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Entry names such as Tables/Table3.txt hold folders, so the parents are created first.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Archives of many table documents and texts, and loose copies of some of
// their entries beside them, until about megabytes MB lie on disk.
int Generate(const fs::path& folder, std::uint64_t megabytes) {
    const fs::path data = folder / "GameDataSets";
    fs::create_directories(data);
    CRandom random(20240601);
    // Four fifths of the target goes into archives and the rest into loose files; 500 MB gives
    // 524288000 bytes, 419430400 of them in archives.
    const std::uint64_t target = megabytes << 20;
    const std::uint64_t archivesTarget = target * 4 / 5;
    const char* const archives[] = {"Spreadsheets", "wStrings", "Techs", "Ships", "Planets", "AI", "Races", "Events"};
    std::uint64_t written = 0;
    std::vector<std::pair<std::string, std::string>> looseCopies;
    for (int a = 0; written < archivesTarget; ++a) {
        // The eight names repeat with a suffix after the first round: a=8 gives Spreadsheets1.mob
        // and a=17 gives Techs2.mob.
        const std::string name = std::string(archives[a % 8]) + (a >= 8 ? std::to_string(a / 8) : "") + ".mob";
        const fs::path path = data / name;
        zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
        // The comma operator prints, then returns 1.
        if (!zip) return std::fprintf(stderr, "cannot write %s\n", path.string().c_str()), 1;
        for (int e = 0; e < 150; ++e) {
            // Entries 4, 9, 14 and so on are UTF-16 string texts; the rest are table documents.
            const bool strings = e % 5 == 4;
            // Mostly small files, some large ones, as the game has.
            const std::size_t size =
                random.Below(10) == 0 ? 2000000 + random.Below(6000000) : 5000 + random.Below(400000);
            // About a third of the entries carry the planted value; the others never do.
            const int plant = random.Below(3) == 0 ? 1 : 0;
            const std::string bytes = strings ? StringsText(size, random, plant) : TableDocument(size, random, plant);
            const std::string entry =
                std::string(strings ? "Text/Strings" : "Tables/Table") + std::to_string(e) + ".txt";
            zip_fileinfo info{};
            if (zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu) != ZIP_OK ||
                zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) != ZIP_OK ||
                zipCloseFileInZip(zip) != ZIP_OK)
                return std::fprintf(stderr, "cannot add %s\n", entry.c_str()), 1;
            // About one entry in twelve is kept, to be written as a loose file under the same
            // entry path.
            if (random.Below(12) == 0) looseCopies.emplace_back(entry, bytes);
        }
        zipClose(zip, nullptr);
        // The compressed size on disk is counted, so the archives stop only after the one that
        // crosses archivesTarget.
        written += fs::file_size(path);
    }
    // Loose files are the kept copies first, then generated Mods tables of 1 to 4 MB with plant 1,
    // until written reaches target; here the uncompressed bytes are counted.
    for (std::size_t i = 0; written < target; ++i) {
        std::string bytes;
        std::string entry;
        if (i < looseCopies.size()) {
            entry = looseCopies[i].first;
            bytes = looseCopies[i].second;
        } else {
            entry = "Mods/Table" + std::to_string(i) + ".txt";
            bytes = TableDocument(1000000 + random.Below(3000000), random, 1);
        }
        WriteFile(data / entry, bytes);
        written += bytes.size();
    }
    std::printf("%s: %.0f MB\n", data.string().c_str(), double(written) / (1 << 20));
    return 0;
}

// Reads every entry of every archive once with the program's reader into
// memory, as the search reads entries.
void ReadEverything(const fs::path& data) {
    // Both buffers are reused for every entry and the data is dropped. Archives that fail to open
    // are passed over without a message, and the result of ReadCurrent is ignored.
    std::string bytes, reason;
    for (const auto& item : fs::recursive_directory_iterator(data)) {
        if (item.path().extension() != ".mob") continue;
        velquor::CZipReader reader;
        if (!reader.OpenArchive(item.path().string().c_str())) continue;
        for (bool at = reader.SeekFirst(nullptr); at; at = reader.SeekNext(nullptr))
            reader.ReadCurrent(bytes, velquor::kMaxTextFileBytes, reason);
    }
}

class CTimedHits : public velquor::CSearchSink {
public:
    explicit CTimedHits(Clock::time_point start) : m_start(start) {}
    // Every hit is counted, but only the first records its time since m_start. The function always
    // returns true.
    bool Found(velquor::SearchHit) override {
        if (hits++ == 0) firstHit = Clock::now() - m_start;
        return true;
    }
    // Records when the search reports its plan, with the file and byte totals it gives.
    void Planned(std::uint64_t files, std::uint64_t bytes) override {
        planned = Clock::now() - m_start;
        plannedFiles = files;
        plannedBytes = bytes;
    }
    void Skipped(const std::string& path, const std::string& reason) override {
        std::fprintf(stderr, "not searched: %s: %s\n", path.c_str(), reason.c_str());
    }
    std::uint64_t hits = 0, plannedFiles = 0, plannedBytes = 0;
    Clock::duration firstHit{}, planned{};

private:
    Clock::time_point m_start;
};

int Measure(const fs::path& folder, const std::string& value, int runs, bool regex, bool ignoreCase, bool searchOnly) {
    const fs::path data = folder / "GameDataSets";
    velquor::SearchOptions options;
    // A value that is not valid UTF-8 ends the measurement with 1 and no message.
    if (!velquor::Utf8ToUtf16(value, options.pattern)) return 1;
    options.regex = regex;
    options.ignoreCase = ignoreCase;
    std::vector<double> inflate, read, search, inflateCpu, readCpu, searchCpu, first, plan;
    std::uint64_t inflated = 0, hits = 0, files = 0, bytes = 0;
    for (int run = 0; run < runs; ++run) {
        if (!searchOnly) {
            Timed(inflate, inflateCpu, [&] { inflated = InflateEverything(data); });
            Timed(read, readCpu, [&] { ReadEverything(data); });
        }
        velquor::CSearchPattern pattern;
        std::string error;
        // The pattern is compiled outside Timed and before start, so compile time is counted
        // neither in the search time nor in the time to first hit.
        if (!pattern.Compile(options, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
        const auto start = Clock::now();
        CTimedHits sink(start);
        Timed(search, searchCpu, [&] { velquor::SearchDataFolder(data.string(), pattern, sink); });
        first.push_back(Seconds(sink.firstHit));
        plan.push_back(Seconds(sink.planned));
        // These keep the last run's values.
        hits = sink.hits;
        files = sink.plannedFiles;
        bytes = sink.plannedBytes;
    }
    std::printf("data folder: %s, %llu files to search, %.0f MB of text (%.0f MB inflated from archives)\n",
                data.string().c_str(), (unsigned long long)files, double(bytes) / (1 << 20),
                double(inflated) / (1 << 20));
    std::printf("search for \"%s\"%s%s: %llu hits\n", value.c_str(), regex ? " (expression)" : "",
                ignoreCase ? " (ignoring case)" : "", (unsigned long long)hits);
    // Prints the best and median wall time, then the best and median processor time; an empty list
    // prints no row.
    const auto row = [](const char* what, const std::vector<double>& wall, const std::vector<double>& cpu) {
        if (wall.empty()) return;
        std::printf("%-36s %9.3f %9.3f %9.3f %9.3f\n", what, *std::min_element(wall.begin(), wall.end()), Median(wall),
                    *std::min_element(cpu.begin(), cpu.end()), Median(cpu));
    };
    std::printf("%-36s %9s %9s %9s %9s\n", "seconds", "best", "median", "cpu best", "cpu med");
    row("inflate every entry once", inflate, inflateCpu);
    row("read every entry with the reader", read, readCpu);
    row("search", search, searchCpu);
    std::printf("%-36s %9.3f %9.3f\n", "  of which the plan (listing)", *std::min_element(plan.begin(), plan.end()),
                Median(plan));
    std::printf("%-36s %9.3f %9.3f\n", "first hit after", *std::min_element(first.begin(), first.end()), Median(first));
    if (inflate.empty()) return 0;
    // Ratios of medians: a search median of 6.5 s against an inflate median of 5 s gives 1.3, just
    // within the plain-value target.
    const double ratio = Median(search) / Median(inflate);
    const double cpuRatio = Median(searchCpu) / Median(inflateCpu);
    // A value within 1.3 times the inflating; an expression (or a value ignoring case) within 2.
    const double target = regex || ignoreCase ? 2.0 : 1.3;
    std::printf(
        "search / inflate (medians): %.2f on the clock, %.2f in processor time (target at most %.1f); "
        "first hit %s 200 ms\n",
        ratio, cpuRatio, target, Median(first) <= 0.2 ? "within" : "NOT within");
    // Passes when either the wall or the processor ratio is within the target and the median first
    // hit is at most 0.2 s.
    return std::min(ratio, cpuRatio) <= target && Median(first) <= 0.2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // option returns the argument after name, or the fallback when name is absent or is the last
    // argument; std::stoull and std::stoi throw on a value that is not a number.
    const auto option = [&](const char* name, const std::string& fallback) {
        const auto found = std::find(args.begin(), args.end(), name);
        return found != args.end() && found + 1 != args.end() ? *(found + 1) : fallback;
    };
    const auto flag = [&](const char* name) { return std::find(args.begin(), args.end(), name) != args.end(); };
    if (args.size() >= 2 && args[0] == "--generate")
        return Generate(args[1], std::stoull(option("--megabytes", "500")));
    // Measuring needs the folder first; a leading option other than a complete --generate gets the
    // usage text.
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr,
                     "usage: bench_search --generate FOLDER [--megabytes N]\n"
                     "       bench_search FOLDER [--value V] [--runs N] [--regex] [--ignore-case] [--search-only]\n");
        return 2;
    }
    return Measure(args[0], option("--value", kPlanted), std::stoi(option("--runs", "3")), flag("--regex"),
                   flag("--ignore-case"), flag("--search-only"));
}
