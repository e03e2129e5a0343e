// Fuzz target: the mod store's manifest and journal, as read back from the
// store's folder, where any program or a damaged disk may have changed them.
// The input is read as a manifest and as a journal; whatever reads must write
// back as text that reads as the same, and the manifest's stacks of a path
// must stay within its mods and files.

#include "core/mods/mod_journal.h"
#include "core/mods/mod_manifest.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace velquor;

void ManifestRoundTrip(std::string_view input) {
    ModManifest manifest;
    std::string error;
    if (!ParseManifest(input, manifest, error)) return;
    const std::string written = FormatManifest(manifest);
    ModManifest again;
    if (!ParseManifest(written, again, error) || FormatManifest(again) != written) __builtin_trap();
    for (const InstalledMod& mod : manifest.mods)
        for (const ModFileLayer& file : mod.files)
            for (const LayerRef& ref : manifest.StackOf(file.path))
                if (ref.mod >= manifest.mods.size() || ref.file >= manifest.mods[ref.mod].files.size())
                    __builtin_trap();
    (void)manifest.KeptHashes();
    (void)manifest.TopModByPath();
}

void JournalRoundTrip(std::string_view input) {
    ModJournal journal;
    std::string error;
    if (!ParseJournal(input, journal, error)) return;
    const std::string written = FormatJournal(journal);
    ModJournal again;
    if (!ParseJournal(written, again, error) || FormatJournal(again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velquor::fuzz::kMaxInputBytes) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ManifestRoundTrip(input);
    JournalRoundTrip(input);
    return 0;
}
