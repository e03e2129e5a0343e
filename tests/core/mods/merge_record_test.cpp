// The record of what a merged document was made from, and the hash it keeps.

#include "core/mods/merge_record.h"
#include "core/mods/content_hash.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(ContentHash, Sha256OfKnownTexts) {
    // Even the empty input must give the full 64-character lowercase hex digest, which shows the
    // hash pads and finishes a block with no data in it.
    EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the block of the last bytes.
    EXPECT_EQ(ContentHash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes run through many 64-byte blocks, so a fault in carrying state from one block
    // to the next shows here and not in the short texts.
    EXPECT_EQ(ContentHash(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// FormatMergeRecord writes one header line, then tab-separated lines, in a fixed order: original,
// each copy, merged, then prefer.
TEST(MergeRecord, WrittenAndReadBack) {
    MergeRecord record;
    record.original = {ContentHash("o"), "C:\\Game\\GameDataSets\\Data.mob\\Tech.txt"};
    // A tab in a path would split the field, so the format escapes it as %09 and escapes the
    // percent sign itself as %25; both are undone on reading.
    record.copies = {{ContentHash("a"), "/mods/a/Tech.txt"}, {ContentHash("b"), "/mods/with\ttab%/Tech.txt"}};
    record.merged = {ContentHash("m"), "/out/Tech.txt"};
    // The index is zero-based in memory but written one-based: preferred 1 comes out as
    // "prefer\t2".
    record.preferred = 1;
    const std::string text = FormatMergeRecord(record);
    EXPECT_EQ(text,
              "velquor-merge 1\n"
              "original\t" +
                  ContentHash("o") +
                  "\tC:\\Game\\GameDataSets\\Data.mob\\Tech.txt\n"
                  "copy\t" +
                  ContentHash("a") +
                  "\t/mods/a/Tech.txt\n"
                  "copy\t" +
                  ContentHash("b") +
                  "\t/mods/with%09tab%25/Tech.txt\n"
                  "merged\t" +
                  ContentHash("m") +
                  "\t/out/Tech.txt\n"
                  "prefer\t2\n");
    // Reading the text back and writing it again must give the same bytes, so parse and format are
    // exact inverses for a valid record.
    const std::optional<MergeRecord> again = ParseMergeRecord(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->copies[1].path, "/mods/with\ttab%/Tech.txt");
    EXPECT_EQ(again->preferred, 1u);
    EXPECT_EQ(FormatMergeRecord(*again), text);

    // No original: "-" in its place.
    record.original = {{}, "C:\\Game\\GameDataSets\\New.txt"};
    // With no preferred copy the prefer line is left out, and reading gives an empty optional.
    record.preferred.reset();
    const std::optional<MergeRecord> none = ParseMergeRecord(FormatMergeRecord(record));
    ASSERT_TRUE(none);
    // The "-" written for an absent original reads back as an empty hash.
    EXPECT_TRUE(none->original.hash.empty());
    EXPECT_FALSE(none->preferred);

    // Each of these must be refused: empty text, a header alone, a record cut before its last
    // newline, another version number (the "velquor-merge 1\n" header is 16 bytes, so substr(16)
    // keeps the body), extra lines after prefer, a merged hash that is no hash or is "-", and a
    // path with a bad percent escape.
    const std::vector<std::string> brokenRecords = {
        std::string(),
        "velquor-merge 1\n",
        text.substr(0, text.size() - 1),
        "velquor-merge 2\n" + text.substr(16),
        text + "copy\t-\tx\n",
        text + "prefer\t1\n",
        "velquor-merge 1\noriginal\t-\tx\nmerged\tzz\ty\n",
        "velquor-merge 1\noriginal\t-\tx\nmerged\t-\ty\n",
        "velquor-merge 1\noriginal\t-\t%zz\nmerged\t" + ContentHash("m") + "\ty\n"};
    // Streaming the broken text into the failure message shows which case was accepted.
    for (const std::string& broken : brokenRecords) EXPECT_FALSE(ParseMergeRecord(broken)) << broken;
}

// The current bytes are passed as an optional; std::nullopt stands for a file that is not there.
TEST(MergeRecord, TellsWhichSourceChanged) {
    const MergeRecord::Source recorded{ContentHash("a"), "a"};
    EXPECT_FALSE(SourceChanged(recorded, std::string("a")));
    EXPECT_TRUE(SourceChanged(recorded, std::string("b")));
    EXPECT_TRUE(SourceChanged(recorded, std::nullopt));
    // An empty recorded hash means no source existed, so only its continued absence counts as
    // unchanged; even an empty file counts as a change.
    const MergeRecord::Source none{{}, "x"};
    EXPECT_FALSE(SourceChanged(none, std::nullopt));
    EXPECT_TRUE(SourceChanged(none, std::string()));
}

}  // namespace
}  // namespace velquor
