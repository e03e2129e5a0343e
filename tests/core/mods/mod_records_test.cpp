// The mod store's records: the names a package may hold, the hash that tells
// versions apart, and the manifest and journal as text.

#include "core/mods/content_hash.h"
#include "core/mods/mod_journal.h"
#include "core/mods/mod_manifest.h"
#include "core/mods/package_entry_names.h"
#include "core/platform/path_rules.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

using Kind = PackageEntryName::Kind;

// Entry names may use either separator and any case in the GameDataSets prefix. A data file's path
// loses the prefix and uses backslashes, and a folder ends in a separator and has no path.
// CHANGES.txt counts as the changes file only at the root. Absolute names, drive letters, dot or
// empty segments, tabs, a trailing dot or space, '?' and the empty name are refused.
TEST(PackageEntryNames, OnlyFilesBelowGameDataSetsAndTheChangesAtTheRoot) {
    const struct {
        const char* name;
        Kind kind;
        const char* path;
    } cases[] = {
        {"GameDataSets/Orion/Ships.txt", Kind::DataFile, "Orion\\Ships.txt"},
        {"GameDataSets\\Orion\\Ships.txt", Kind::DataFile, "Orion\\Ships.txt"},
        {"gamedatasets/ReadMe.txt", Kind::DataFile, "ReadMe.txt"},
        {"GameDataSets/Orion/", Kind::Folder, ""},
        {"GameDataSets/", Kind::Folder, ""},
        {"CHANGES.txt", Kind::Changes, ""},
        {"changes.TXT", Kind::Changes, ""},
        {"GameDataSets/CHANGES.txt", Kind::DataFile, "CHANGES.txt"},
        {"ReadMe.txt", Kind::Refused, ""},
        {"Other/Ships.txt", Kind::Refused, ""},
        {"CHANGES.txt/", Kind::Refused, ""},
        {"/GameDataSets/x.txt", Kind::Refused, ""},
        {"\\GameDataSets\\x.txt", Kind::Refused, ""},
        {"C:/GameDataSets/x.txt", Kind::Refused, ""},
        {"GameDataSets/../x.txt", Kind::Refused, ""},
        {"GameDataSets/a/../../x.txt", Kind::Refused, ""},
        {"GameDataSets/./x.txt", Kind::Refused, ""},
        {"GameDataSets//x.txt", Kind::Refused, ""},
        {"GameDataSets/a\tb.txt", Kind::Refused, ""},
        {"GameDataSets/x.txt.", Kind::Refused, ""},
        {"GameDataSets/x.txt ", Kind::Refused, ""},
        {"GameDataSets/a?.txt", Kind::Refused, ""},
        {"", Kind::Refused, ""},
    };
    for (const auto& c : cases) {
        const PackageEntryName name = ClassifyPackageEntry(c.name);
        EXPECT_EQ(name.kind, c.kind) << c.name;
        EXPECT_EQ(name.path, c.path) << c.name;
        // A reason is given exactly when the name is refused.
        EXPECT_EQ(name.reason.empty(), c.kind != Kind::Refused) << c.name;
    }
    // PackageEntryNameOf goes the other way: a backslash path becomes a forward-slash entry name
    // under GameDataSets.
    EXPECT_EQ(PackageEntryNameOf("Orion\\Ships.txt"), "GameDataSets/Orion/Ships.txt");
    // The mod's name is the file name without folder or extension, whatever the extension's case.
    EXPECT_EQ(ModNameOfPackage("/home/u/Better Ships.ZIP"), "Better Ships");
    // A mod named .. is not usable, and a relative path with a .. segment between backslashes is
    // not accepted.
    EXPECT_FALSE(IsUsableModName(".."));
    EXPECT_FALSE(IsSafeRelativePath("a\\..\\b"));
}

// ContentHash gives lowercase hex, and CContentHasher must give the same result when the input is
// fed in pieces.
TEST(ContentHash, Sha256InOnePieceOrMany) {
    EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the last block.
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(ContentHash(twoBlocks), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million(1000000, 'a');
    CContentHasher hasher;
    // 1,000,000 bytes in 999-byte pieces make 1001 full pieces and a last piece of 1 byte. Because
    // 999 is not a multiple of SHA-256's 64-byte block, most pieces end mid-block, and the hasher
    // must carry the remainder into the next Add.
    for (std::size_t at = 0; at < million.size(); at += 999) hasher.Add(std::string_view(million).substr(at, 999));
    EXPECT_EQ(hasher.Finish(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_TRUE(IsContentHash(ContentHash("x")));
    // The string is still 64 characters (3 + 61), but '.' and '/' are not hex digits, so it is
    // refused.
    EXPECT_FALSE(IsContentHash("../" + ContentHash("x").substr(3)));
}

// A manifest written and parsed back must format identically, and the parser refuses versions,
// paths, hashes and records that FormatManifest never writes.
TEST(ModManifest, ReadsBackAsWrittenAndRefusesWhatItNeverWrites) {
    const std::string a = ContentHash("a"), b = ContentHash("b"), c = ContentHash("c");
    ModManifest manifest;
    // Each mod holds a name, a hash, its files and the folders it made; each file holds a path, a
    // hash and a third field that is empty or a hash.
    manifest.mods.push_back({"Ships", a, {{"Tables\\Ships.txt", b, ""}, {"New.txt", c, a}}, {"NewFolder"}});
    // More writes the same loose path as Ships, spelled in other letter case.
    manifest.mods.push_back({"More", b, {{"TABLES\\ships.txt", c, b}}, {}});
    manifest.leftoverFolders = {"Gone"};
    ModManifest read;
    std::string error;
    ASSERT_TRUE(ParseManifest(FormatManifest(manifest), read, error)) << error;
    // Formatting the parsed manifest reproduces the text, so nothing is lost in the round trip.
    EXPECT_EQ(FormatManifest(read), FormatManifest(manifest));
    // One loose path in any case: one stack, lowest first.
    const std::vector<LayerRef> stack = read.StackOf("tables\\SHIPS.TXT");
    ASSERT_EQ(stack.size(), 2u);
    // Layers are indexed by mod position: Ships was pushed first, so it is 0 and sits at the
    // bottom.
    EXPECT_EQ(stack[0].mod, 0u);
    EXPECT_EQ(stack[1].mod, 1u);
    // FindMod ignores case and returns the mod's index.
    EXPECT_EQ(read.FindMod("ships"), 0);
    // The hashes a, b and c each occur several times across mods and files but are counted once
    // each.
    EXPECT_EQ(read.KeptHashes().size(), 3u);
    // The path both wrote is the later package's, whatever case each gave it.
    const auto top = read.TopModByPath();
    std::string key;
    // Lookup keys fold case and separators: Tables/SHIPS.txt finds the path both mods wrote, and
    // new.txt finds the one only Ships wrote.
    MakeNameLookupKey("Tables/SHIPS.txt", key);
    ASSERT_TRUE(top.count(key));
    EXPECT_EQ(top.at(key), "More");
    MakeNameLookupKey("new.txt", key);
    ASSERT_TRUE(top.count(key));
    EXPECT_EQ(top.at(key), "Ships");
    // Two keys in all: one per distinct path, not one per file record.
    EXPECT_EQ(top.size(), 2u);

    // A valid header line and one mod line, so each bad text below fails on a single record.
    const std::string header = "velquor mod store 1\nmod\tX\t" + a + "\n";
    // Refused in turn: an unknown store version, a file path climbing out with .., a hash that is
    // not one, a folder with a drive letter, a file line before any mod line, and an unknown
    // record word.
    for (const std::string& bad : {
             std::string("velquor mod store 2\n"),
             header + "file\t..\\..\\x.txt\t" + a + "\t-\n",
             header + "file\tx.txt\tnot-a-hash\t-\n",
             header + "folder\tC:\\x\n",
             std::string("velquor mod store 1\nfile\tx.txt\t") + a + "\t-\n",
             header + "surprise\n",
         })
        EXPECT_FALSE(ParseManifest(bad, read, error)) << bad;
}

// A journal holding its operation, mod name, steps and manifest text must read back identically,
// and only when complete.
TEST(ModJournal, ReadsBackAsWrittenOnlyWhole) {
    ModManifest manifest;
    manifest.mods.push_back({"Ships", ContentHash("p"), {{"Tables\\Ships.txt", ContentHash("b"), ""}}, {}});
    ModJournal journal;
    journal.operation = "uninstall";
    journal.modName = "Ships";
    // The steps cover a write with a kept-copy path, a write without one, and a removal with
    // neither hash nor path.
    journal.steps = {{JournalStep::Kind::Write, "Tables\\Ships.txt", ContentHash("a"), "Ships\\Tables\\Ships.txt"},
                     {JournalStep::Kind::Write, "b.txt", ContentHash("b"), ""},
                     {JournalStep::Kind::Remove, "New.txt", "", ""}};
    journal.manifestText = FormatManifest(manifest);
    const std::string text = FormatJournal(journal);
    ModJournal read;
    std::string error;
    ASSERT_TRUE(ParseJournal(text, read, error)) << error;
    EXPECT_EQ(FormatJournal(read), text);
    // Cut anywhere before the manifest's end it no longer reads as a journal.
    EXPECT_FALSE(ParseJournal(text.substr(0, text.find("manifest")), read, error));
    // Dropping the last 10 bytes also fails, so the end of the text is checked, not just its
    // start.
    EXPECT_FALSE(ParseJournal(text.substr(0, text.size() - 10), read, error));
}

}  // namespace
}  // namespace velquor
