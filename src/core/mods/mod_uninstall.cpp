/*
 * Plans and commits the uninstall of one package. UninstallMod begins the operation and finds the
 * mod. PlanFile then decides for each of its files whether it is covered by a later layer,
 * restored, removed or kept, adding journal steps and outcomes and adjusting a copy of the
 * manifest. The new manifest text rides in the same journal, and Commit carries out the steps.
 * Outcomes that Commit appends for kept edits are afterwards folded into the planned ones by
 * native path.
 */
#include "core/mods/mod_uninstall.h"

#include "core/mods/content_hash.h"

namespace velquor {
namespace {

using Kind = ModFileOutcome::Kind;

struct UninstallPlan {
    ModJournal journal;
    std::vector<ModFileOutcome> outcomes;
};

// The layer of one file of the package, and what uninstalling it does.
bool PlanFile(CModOperation& operation, ModManifest& after, std::size_t mod, std::size_t file, UninstallPlan& plan,
              std::string& error) {
    const ModManifest& manifest = operation.Manifest();
    const ModFileLayer& layer = manifest.mods[mod].files[file];
    // A placement error stops the whole plan before anything is written.
    const Placement placement = operation.Placer().Place(layer.path);
    if (!placement.error.empty()) {
        error = layer.path + ": " + placement.error;
        return false;
    }
    ModFileOutcome outcome{Kind::Restored, placement.path, placement.native, {}, {}};
    const std::vector<LayerRef> stack = manifest.StackOf(layer.path);
    std::size_t at = 0;
    while (at < stack.size() && (stack[at].mod != mod || stack[at].file != file)) ++at;
    if (at + 1 < stack.size()) {
        // The layer above now rests on what lay below this one, unless a
        // user's edit lay between them (then that edit is what comes back).
        const LayerRef above = stack[at + 1];
        ModFileLayer& aboveLayer = after.mods[above.mod].files[above.file];
        // The link moves down only when the layer above replaced exactly this layer's bytes.
        // Example: A wrote h1 over h0, then B replaced h1, so B now records h0. If B replaced
        // something else, an edit sat between them and stays as B's base.
        if (aboveLayer.replacedHash == layer.writtenHash) aboveLayer.replacedHash = layer.replacedHash;
        outcome.kind = Kind::Covered;
        outcome.coveredBy = manifest.mods[above.mod].name;
        plan.outcomes.push_back(std::move(outcome));
        return true;
    }
    std::string currentHash;
    // A missing file leaves currentHash empty and counts as not edited.
    if (placement.exists) {
        std::string current;
        if (!ReadDataFile(placement.native, current, error)) return false;
        currentHash = ContentHash(current);
    }
    // A file counts as edited when it is present and is neither what this layer wrote nor what it
    // replaced.
    const bool edited = placement.exists && currentHash != layer.writtenHash && currentHash != layer.replacedHash;
    // An empty replacedHash means nothing lay below, so the file is removed, or left in place when
    // it was edited.
    if (layer.replacedHash.empty()) {
        if (edited) {
            outcome.kind = Kind::Kept;
            outcome.keptAt = placement.native;
        } else {
            outcome.kind = Kind::Removed;
            // No step is added for a file that is already gone.
            if (placement.exists) plan.journal.steps.push_back({JournalStep::Kind::Remove, placement.path, {}, {}});
        }
    } else {
        JournalStep step{JournalStep::Kind::Write, placement.path, layer.replacedHash, {}};
        if (edited) {
            outcome.kind = Kind::Kept;
            // The edit's keep place is the mod's name, then "\", then the data path.
            step.keepAs = manifest.mods[mod].name + "\\" + placement.path;
        }
        plan.journal.steps.push_back(std::move(step));
    }
    plan.outcomes.push_back(std::move(outcome));
    return true;
}

}  // namespace

ModOperationResult UninstallMod(const std::string& name, const std::string& dataFolder, const ModStepHook& hook) {
    ModOperationResult result;
    CModOperation operation(dataFolder, hook);
    if (!operation.Begin(false, result)) return result;
    const ModManifest& manifest = operation.Manifest();
    const std::ptrdiff_t found = manifest.FindMod(name);
    if (found < 0) {
        result.error = "no package named " + name + " is installed in " + operation.Placer().DataFolderNative();
        return result;
    }
    const std::size_t mod = static_cast<std::size_t>(found);
    ModManifest after = manifest;
    UninstallPlan plan;
    plan.journal.operation = "uninstall";
    plan.journal.modName = manifest.mods[mod].name;
    for (std::size_t file = 0; file < manifest.mods[mod].files.size(); ++file)
        if (!PlanFile(operation, after, mod, file, plan, result.error)) return result;
    const std::vector<std::string>& folders = manifest.mods[mod].createdFolders;
    // Folders the mod created go to leftoverFolders rather than being removed here.
    after.leftoverFolders.insert(after.leftoverFolders.end(), folders.begin(), folders.end());
    // Erased only after all planning, because PlanFile indexes `after` with the manifest's mod
    // numbers, which shift once a mod is erased.
    after.mods.erase(after.mods.begin() + found);
    plan.journal.manifestText = FormatManifest(after);

    // before marks where Commit starts appending outcomes; those appended entries carry the kept
    // places.
    const std::size_t before = result.files.size();
    if (!operation.Commit(plan.journal, result)) return result;
    // Where the steps kept the user's edits.
    const std::vector<ModFileOutcome> kept(result.files.begin() + static_cast<std::ptrdiff_t>(before),
                                           result.files.end());
    result.files.resize(before);
    for (ModFileOutcome& outcome : plan.outcomes) {
        for (const ModFileOutcome& k : kept)
            if (k.nativePath == outcome.nativePath) {
                outcome.kind = Kind::Kept;
                outcome.keptAt = k.keptAt;
            }
        result.files.push_back(std::move(outcome));
    }
    result.ok = true;
    return result;
}

ModOperationResult ReadInstalledMods(const std::string& dataFolder, ModManifest& manifest) {
    ModOperationResult result;
    CModOperation operation(dataFolder, {});
    if (!operation.Begin(false, result)) return result;
    // The manifest is copied out only when Begin succeeds.
    manifest = operation.Manifest();
    result.ok = true;
    return result;
}

}  // namespace velquor
