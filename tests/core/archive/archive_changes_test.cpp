// An archive that another program truncates or deletes while Velquor reads
// it: extraction fails cleanly (or, for a deleted file still open, finishes
// from the open file), and never faults.

#include "core/archive/zip_reader.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using test::FixtureEntry;

struct ChangeCase {
    const char* what;
    std::function<void(const fs::path& archive)> change;
    bool extracts;  // what ExtractCurrent gives afterwards
};

TEST(ArchiveChangedWhileOpen, ExtractionNeverFaults) {
    // A stored entry of several copy blocks, so a cut lands inside its data.
    const std::string data = test::NoisyBytes(3 * 1024 * 1024, 7);
    const ChangeCase cases[] = {
        {"cut inside the entry's data", [](const fs::path& p) { fs::resize_file(p, 2 * 1024 * 1024); }, false},
        {"cut before the entry", [](const fs::path& p) { fs::resize_file(p, 10); }, false},
        {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }, false},
        // The open file stays readable on POSIX systems: the entry comes out whole.
        {"deleted", [](const fs::path& p) { fs::remove(p); }, true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const fs::path archive = temp / "A.mob";
        test::WriteZip(archive,
                       {{"first.txt", "x"}, {"big.bin", data, test::kFixtureDosTime, false}, {"last.txt", "y"}});
        CZipReader reader;
        ASSERT_TRUE(reader.OpenArchive(archive.string().c_str()));
        ASSERT_TRUE(reader.FindEntry("big.bin", true));
        c.change(archive);
        const std::string out = (temp / "out").string();
        fs::create_directory(out);
        EXPECT_EQ(reader.ExtractCurrent(out.c_str(), false), c.extracts);
        if (c.extracts) {
            EXPECT_EQ(test::ReadFileBytes(temp / "out" / "big.bin"), data);
        }
        // Afterwards the reader moves on or reports failure; it never faults.
        reader.SeekNext(nullptr);
        ZipEntryInfo info;
        reader.ReadCurrentInfo(info);
        reader.CloseArchive();
        EXPECT_EQ(reader.OpenArchive(archive.string().c_str()), false);
    }
}

}  // namespace
}  // namespace velquor
