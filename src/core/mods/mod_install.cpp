/*
 * Plans and runs the install of a mod package into a data folder. PlanInstall places and reads
 * each package file, hashes it and the loose copy it would replace, and names the installed
 * package that copy belongs to. InstallJournal turns that plan into a journal of writes plus the
 * new manifest text, which CModOperation commits. The preview runs the planner with no keep
 * callback and writes nothing. The install plans once without keep so a refused package writes
 * nothing, then, with the operation begun, plans again while keeping every version in the store
 * before it commits.
 */
#include "core/mods/mod_install.h"

#include "core/mods/content_hash.h"
#include "core/mods/mod_package_reader.h"

#include <functional>

namespace velquor {
namespace {

// Keeps one version before the journal names it; null in a preview.
using KeepVersion = std::function<bool(std::string_view bytes, const std::string& hash, std::string& error)>;

InstallFilePlan::Action ActionFor(const Placement& placement, const std::string& writtenHash,
                                  const std::string& replacedHash) {
    // With no loose file the action is Add; with equal hashes it is Same and nothing is written;
    // otherwise it is Replace.
    if (!placement.exists) return InstallFilePlan::Action::Add;
    return replacedHash == writtenHash ? InstallFilePlan::Action::Same : InstallFilePlan::Action::Replace;
}

// Plans every file of the package, reading each once; keep, when given,
// receives every version the store must hold.
bool PlanInstall(CModPackageReader& package, CDataFolderPlacer& placer, const ModManifest& manifest,
                 const KeepVersion& keep, InstallPreview& plan) {
    plan.modName = package.Name();
    plan.packageHash = package.Hash();
    // Names are unique among installed packages, so a package with a taken name is refused before
    // any file is read.
    if (manifest.FindMod(plan.modName) >= 0) {
        plan.error = "a package named " + plan.modName + " is installed already; uninstall it first";
        return false;
    }
    for (std::size_t i = 0; i < package.Files().size(); ++i) {
        const Placement placement = placer.Place(package.Files()[i].path);
        if (!placement.error.empty()) {
            plan.error = "cannot install " + package.Files()[i].path + ": " + placement.error;
            return false;
        }
        InstallFilePlan file;
        file.path = placement.path;
        file.nativePath = placement.native;
        std::string bytes;
        if (!package.Read(i, bytes, plan.error)) return false;
        file.writtenHash = ContentHash(bytes);
        // The package's version is kept before the loose copy, so both are in the store before the
        // journal names them.
        if (keep && !keep(bytes, file.writtenHash, plan.error)) return false;
        if (placement.exists) {
            // bytes is reused to hold the loose copy now that the package's version is hashed and
            // kept.
            if (!ReadDataFile(placement.native, bytes, plan.error)) return false;
            file.replacedHash = ContentHash(bytes);
            if (keep && !keep(bytes, file.replacedHash, plan.error)) return false;
        }
        file.action = ActionFor(placement, file.writtenHash, file.replacedHash);
        const std::vector<LayerRef> stack = manifest.StackOf(file.path);
        // The loose copy belongs to the top layer only while its hash still equals what that layer
        // wrote; a later edit, or a user's own file, leaves replacedMod empty.
        if (file.action == InstallFilePlan::Action::Replace && !stack.empty() &&
            manifest.Layer(stack.back()).writtenHash == file.replacedHash)
            file.replacedMod = manifest.mods[stack.back().mod].name;
        plan.foldersToMake.insert(plan.foldersToMake.end(), placement.foldersToMake.begin(),
                                  placement.foldersToMake.end());
        plan.files.push_back(std::move(file));
    }
    plan.ok = true;
    return true;
}

ModJournal InstallJournal(const InstallPreview& plan, ModManifest manifest) {
    ModJournal journal;
    journal.operation = "install";
    journal.modName = plan.modName;
    InstalledMod mod;
    mod.name = plan.modName;
    mod.packageHash = plan.packageHash;
    mod.createdFolders = plan.foldersToMake;
    for (const InstallFilePlan& file : plan.files) {
        // Every file is recorded in the manifest, Same ones included, but only files whose bytes
        // change get a Write step.
        mod.files.push_back({file.path, file.writtenHash, file.replacedHash});
        if (file.action != InstallFilePlan::Action::Same)
            journal.steps.push_back({JournalStep::Kind::Write, file.path, file.writtenHash, {}});
    }
    manifest.mods.push_back(std::move(mod));
    // The manifest text already holds the new package, so committing the journal records the
    // install.
    journal.manifestText = FormatManifest(manifest);
    return journal;
}

ModFileOutcome::Kind OutcomeOf(InstallFilePlan::Action action) {
    switch (action) {
    case InstallFilePlan::Action::Add: return ModFileOutcome::Kind::Added;
    case InstallFilePlan::Action::Replace: return ModFileOutcome::Kind::Replaced;
    case InstallFilePlan::Action::Same: break;
    }
    // Same falls out of the switch to here.
    return ModFileOutcome::Kind::Same;
}

}  // namespace

InstallPreview PreviewModInstall(const std::string& packagePath, const std::string& dataFolder) {
    InstallPreview plan;
    CModPackageReader package;
    if (!package.Open(packagePath, plan.error)) return plan;
    CDataFolderPlacer placer(dataFolder);
    ModManifest manifest;
    if (!CModStore(placer.DataFolderNative()).ReadManifest(manifest, plan.error)) return plan;
    // changes is filled only when planning succeeds.
    if (PlanInstall(package, placer, manifest, {}, plan)) plan.changes = package.Changes();
    return plan;
}

ModOperationResult InstallModPackage(const std::string& packagePath, const std::string& dataFolder,
                                     const ModStepHook& hook) {
    ModOperationResult result;
    CModOperation operation(dataFolder, hook);
    // What an earlier operation left is finished first, whatever this package holds.
    if (!operation.Begin(false, result)) return result;
    CModPackageReader package;
    if (!package.Open(packagePath, result.error)) return result;
    InstallPreview plan;
    if (!operation.HasStore()) {
        // Checked before the store is made, so that a refused package writes nothing.
        CDataFolderPlacer placer(dataFolder);
        if (!PlanInstall(package, placer, operation.Manifest(), {}, plan)) {
            result.error = plan.error;
            return result;
        }
        // The store is made only once the package is known to install, and the plan is cleared so
        // the second pass starts empty.
        if (!operation.Begin(true, result)) return result;
        plan = {};
    }
    CDataFolderPlacer placer(dataFolder);
    const KeepVersion keep = [&](std::string_view bytes, const std::string& hash, std::string& error) {
        return operation.Keep(bytes, hash, error);
    };
    // In the second pass, keep puts every version the journal will name into the store.
    if (!PlanInstall(package, placer, operation.Manifest(), keep, plan)) {
        result.error = plan.error;
        operation.Tidy();
        return result;
    }
    // result.files may already hold outcomes from finishing an earlier operation. Entries that
    // Commit adds are set aside so the package's outcomes follow those in package order, with
    // Commit's entries last. Example: 2 earlier, 3 package files and 1 from Commit are listed in
    // that order.
    const std::size_t keptBefore = result.files.size();
    if (!operation.Commit(InstallJournal(plan, operation.Manifest()), result)) return result;
    std::vector<ModFileOutcome> kept(result.files.begin() + static_cast<std::ptrdiff_t>(keptBefore),
                                     result.files.end());
    result.files.resize(keptBefore);
    for (const InstallFilePlan& file : plan.files)
        result.files.push_back({OutcomeOf(file.action), file.path, file.nativePath, {}, {}});
    result.files.insert(result.files.end(), kept.begin(), kept.end());
    result.ok = true;
    return result;
}

}  // namespace velquor
