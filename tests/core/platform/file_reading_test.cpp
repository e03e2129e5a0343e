/*
 * Checks the read-only file helpers: CReadOnlyFile opens only regular files and reads at any
 * offset, returning fewer bytes near or past the end. CFileMapping maps an already open
 * CReadOnlyFile whole, so Open comes before Map. ReadWholeFile reads a file only up to a byte
 * limit.
 */
#include "core/platform/file_reading.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor {
namespace {

// ReadAt returns the count of bytes read: fewer than asked when the range runs past the end, and
// zero at or beyond it.
TEST(ReadOnlyFile, ReadsAtAnyOffsetAndShortAtTheEnd) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "f", "0123456789");
    CReadOnlyFile file;
    ASSERT_TRUE(file.Open((folder / "f").string()));
    EXPECT_EQ(file.Size(), 10u);
    char buffer[8] = {};
    // From offset 6 only 4 of the 8 bytes asked for exist; offset 10 equals the size and 1 << 20
    // lies far beyond it, and both give nothing.
    struct Case {
        std::uint64_t offset;
        std::size_t count;
        std::string got;
    } cases[] = {{0, 4, "0123"}, {6, 8, "6789"}, {10, 4, ""}, {1u << 20, 4, ""}};
    for (const Case& c : cases) {
        const std::size_t read = file.ReadAt(c.offset, buffer, c.count);
        // Only the bytes just read are compared, so leftovers in buffer from earlier cases do not
        // matter.
        EXPECT_EQ(std::string(buffer, read), c.got) << c.offset;
    }
}

TEST(ReadOnlyFile, RefusesWhatIsNoRegularFile) {
    test::TempFolder folder;
    CReadOnlyFile file;
    std::string error;
    // Opening a folder fails and fills the error text.
    EXPECT_FALSE(file.Open(folder.str(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(file.Open((folder / "missing").string(), &error));
    // After a failed Open the object is not open.
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileMapping, ShowsTheWholeFile) {
    test::TempFolder folder;
    // With "end" appended the file is 70003 bytes, so the compare reaches past the first 65536
    // bytes of the mapping.
    const std::string bytes(70000, 'x');
    test::WriteFileBytes(folder / "f", bytes + "end");
    CReadOnlyFile file;
    ASSERT_TRUE(file.Open((folder / "f").string()));
    CFileMapping mapping;
    ASSERT_TRUE(mapping.Map(file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.Data()), mapping.Size()), bytes + "end");
    // An empty file has nothing to map.
    test::WriteFileBytes(folder / "empty", "");
    // The same CReadOnlyFile is opened again, on another file.
    ASSERT_TRUE(file.Open((folder / "empty").string()));
    EXPECT_FALSE(mapping.Map(file));
}

TEST(ReadWholeFile, ReadsWithinTheLimit) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "f", "abcdef");
    std::string bytes, error;
    // A limit equal to the size is accepted; one byte less is refused with this exact message.
    EXPECT_TRUE(ReadWholeFile((folder / "f").string(), bytes, error, 6));
    EXPECT_EQ(bytes, "abcdef");
    EXPECT_FALSE(ReadWholeFile((folder / "f").string(), bytes, error, 5));
    EXPECT_EQ(error, "the file is too large");
}

}  // namespace
}  // namespace velquor
