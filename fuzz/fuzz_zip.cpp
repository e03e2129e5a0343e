// Fuzz target: the zip reader. The input is written to a private file, then
// opened, listed, searched and extracted into a scratch folder the way the
// browser does. Nothing may be written outside that folder (which lies a few
// folders deep, so a climb out of it is seen), and every folder and file is
// removed again before the next input.

#include "core/archive/zip_entry_info.h"
#include "core/archive/zip_reader.h"
#include "core/platform/scratch_folder.h"
#include "fuzz_input.h"
#include "zip_fuzz_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using velquor::fuzz::CFileSizeLimit;
using velquor::fuzz::OnlyInputAndScratch;

// Entries extracted per input.
constexpr std::int64_t kEntriesExtracted = 8;

std::string SlashName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void ListAndSearch(velquor::CZipReader& reader) {
    const std::int64_t count = reader.CountEntries();
    velquor::ZipEntryInfo info;
    std::int64_t listed = 0;
    for (bool more = reader.SeekFirst(nullptr); more; more = reader.SeekNext(nullptr)) {
        if (!reader.ReadCurrentInfo(info)) break;
        if (info.name.size() > velquor::kZipNameCapacity) __builtin_trap();
        ++listed;
    }
    // The walk stops at the count the end record gives, unless that is 0 or
    // 0xFFFF: then it runs on through the central directory while records parse.
    if (count != 0 && count != 0xFFFF && listed > count) __builtin_trap();
    if (reader.SeekEntry(count)) __builtin_trap();  // one past the last entry

    if (count > 0 && reader.ReadEntryInfo(count - 1, info)) {
        const std::string name = SlashName(info.name);
        reader.FindEntry(name.c_str(), false);
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos) reader.FindEntry(name.c_str() + slash + 1, true);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            for (bool more = reader.SeekFirst(name.c_str() + dot + 1); more;
                 more = reader.SeekNext(name.c_str() + dot + 1)) {}
    }
    reader.FindEntry("no such entry.txt", true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return -1;
    const fs::path& folder = velquor::fuzz::PrivateFolder();
    const fs::path input = folder / "input.mob";
    if (!velquor::fuzz::WriteInput(input, data, size)) std::abort();

    {
        velquor::CZipReader reader;
        if (reader.OpenArchive(input.c_str())) {
            ListAndSearch(reader);
            velquor::ScratchFolder scratch;
            if (scratch.Path().empty()) std::abort();
            {
                const CFileSizeLimit limit(velquor::fuzz::kExtractedFileBytes);
                std::int64_t index = 0;
                for (bool more = reader.SeekFirst(nullptr); more && index < kEntriesExtracted;
                     more = reader.SeekNext(nullptr), ++index)
                    reader.ExtractCurrent(scratch.Path().c_str(), index % 2 == 1);
            }
            // Only the input, the scratch folder and the folders leading to it may be there.
            if (!OnlyInputAndScratch(input, scratch.Path())) __builtin_trap();
            reader.CloseArchive();
        }
    }
    fs::remove(input);
    // The scratch folder went with its files.
    if (!OnlyInputAndScratch(input, std::string())) __builtin_trap();
    return 0;
}
