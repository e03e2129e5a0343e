#include "core/archive/zip_reader.h"
#include "core/gamedata/archive_entry_walk.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace velquor {
namespace {

using test::FixtureEntry;

class CRecordingSink : public CListingSink {
public:
    // Busy for the first busyAnswers times it is asked.
    explicit CRecordingSink(int busyAnswers) : m_busyAnswers(busyAnswers) {}
    void Opened(std::int64_t count) override { events.push_back("opened " + std::to_string(count)); }
    void Deliver(std::vector<ListingSegment> segments) override {
        std::string event = "batch";
        for (ListingSegment& segment : segments) {
            event += " " + std::to_string(segment.progressIndex) + ":" + std::to_string(segment.names.size());
            for (std::string& name : segment.names) names.push_back(std::move(name));
        }
        events.push_back(event);
    }
    void Finished() override { events.push_back("finished"); }
    bool Busy() const override { return m_busyAnswers-- > 0; }

    std::vector<std::string> events;
    std::vector<std::string> names;

private:
    mutable int m_busyAnswers;
};

class EntryWalkTest : public ::testing::Test {
protected:
    // 250 file entries, with a folder entry before every 50th file.
    std::string Archive250() {
        std::vector<FixtureEntry> entries;
        for (int i = 0; i < 250; ++i) {
            if (i % 50 == 0) entries.push_back({"dir" + std::to_string(i) + "/", "", test::kFixtureDosTime, false});
            entries.push_back({"dir/f" + std::to_string(i) + ".txt", "x", test::kFixtureDosTime, false});
        }
        test::WriteZip(m_temp / "A.mob", entries);
        return (m_temp / "A.mob").string();
    }
    test::TempFolder m_temp;
};

TEST_F(EntryWalkTest, BatchesFollowTheProgressPoints) {
    const std::string archive = Archive250();
    struct Case {
        int busyAnswers;
        std::size_t maxBatchNames;
        std::vector<std::string> events;
    } cases[] = {
        // An idle receiver gets each stretch of 100 entries as soon as it is read.
        {0, 2000, {"opened 255", "batch 0:98", "batch 100:98", "batch 200:54", "finished"}},
        // A busy one gets them gathered, the progress points kept; a full
        // batch waits until the receiver is free.
        {5, 2000, {"opened 255", "batch 0:98 100:98 200:54", "finished"}},
        {5, 150, {"opened 255", "batch 0:98 100:98", "batch 200:54", "finished"}},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop{false};
        CRecordingSink sink(c.busyAnswers);
        ASSERT_TRUE(WalkArchiveEntries(archive, stop, sink, c.maxBatchNames));
        EXPECT_EQ(sink.events, c.events);
        ASSERT_EQ(sink.names.size(), 250u);
        for (int i = 0; i < 250; ++i) EXPECT_EQ(sink.names[i], "dir\\f" + std::to_string(i) + ".txt");
    }
}

TEST_F(EntryWalkTest, EmptyMissingAndStoppedListings) {
    test::WriteZip(m_temp / "empty.mob", {});
    std::atomic<bool> stop{false};
    CRecordingSink empty(0);
    EXPECT_TRUE(WalkArchiveEntries((m_temp / "empty.mob").string(), stop, empty));
    EXPECT_EQ(empty.events, (std::vector<std::string>{"opened 0", "finished"}));

    CRecordingSink missing(0);
    EXPECT_FALSE(WalkArchiveEntries((m_temp / "missing.mob").string(), stop, missing));
    EXPECT_TRUE(missing.events.empty());

    // Closing while a full batch waits for a busy receiver.
    class CStoppingSink : public CRecordingSink {
    public:
        explicit CStoppingSink(std::atomic<bool>& stop) : CRecordingSink(1000000), m_stop(stop) {}
        bool Busy() const override {
            if (++m_asked == 3) m_stop = true;
            return true;
        }

    private:
        std::atomic<bool>& m_stop;
        mutable int m_asked = 0;
    } waiting(stop);
    EXPECT_TRUE(WalkArchiveEntries(Archive250(), stop, waiting, 150));
    EXPECT_EQ(waiting.events, std::vector<std::string>{"opened 255"});

    CRecordingSink stopped(0);
    EXPECT_TRUE(WalkArchiveEntries(Archive250(), stop, stopped));
    EXPECT_EQ(stopped.events, std::vector<std::string>{"opened 255"});
}

// The archive is cut short or deleted by another program once the first
// batch has been handed on: the directory was read whole before that, so the
// walk ends normally with every entry.
TEST_F(EntryWalkTest, ArchiveChangedDuringTheListing) {
    class CChangingSink : public CRecordingSink {
    public:
        CChangingSink(std::filesystem::path archive, bool remove)
            : CRecordingSink(0), m_archive(std::move(archive)), m_remove(remove) {}
        void Deliver(std::vector<ListingSegment> segments) override {
            if (!m_changed && m_remove) std::filesystem::remove(m_archive);
            if (!m_changed && !m_remove)
                std::filesystem::resize_file(m_archive, std::filesystem::file_size(m_archive) / 2);
            m_changed = true;
            CRecordingSink::Deliver(std::move(segments));
        }

    private:
        std::filesystem::path m_archive;
        bool m_remove;
        bool m_changed = false;
    };
    constexpr int kEntries = 5000;
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "deleted" : "cut in half");
        std::vector<FixtureEntry> entries;
        for (int i = 0; i < kEntries; ++i)
            entries.push_back({"data/e" + std::to_string(i) + ".txt", "", test::kFixtureDosTime, false});
        const std::filesystem::path archive = m_temp / "big.mob";
        test::WriteZip(archive, entries);
        std::atomic<bool> stop{false};
        CChangingSink sink(archive, remove);
        ASSERT_TRUE(WalkArchiveEntries(archive.string(), stop, sink));
        EXPECT_EQ(sink.events.back(), "finished");
        ASSERT_EQ(sink.names.size(), std::size_t(kEntries));
        for (std::size_t i = 0; i < sink.names.size(); ++i)
            ASSERT_EQ(sink.names[i], "data\\e" + std::to_string(i) + ".txt");
    }
}

// The index a listing hands on serves readers on other threads: each opens
// with it, finds entries by name and extracts them, while the lookup tables
// of another index are being made.
TEST_F(EntryWalkTest, KeptIndexServesReadersOnOtherThreads) {
    class CKeepingSink : public CRecordingSink {
    public:
        CKeepingSink() : CRecordingSink(0) {}
        void Indexed(std::shared_ptr<const CArchiveIndex> index) override { kept = std::move(index); }
        std::shared_ptr<const CArchiveIndex> kept;
    };
    const std::string archive = Archive250();
    std::atomic<bool> stop{false};
    CKeepingSink sink;
    ASSERT_TRUE(WalkArchiveEntries(archive, stop, sink));
    ASSERT_NE(sink.kept, nullptr);
    CZipReader reader;
    ASSERT_TRUE(reader.OpenArchive(archive.c_str()));
    const std::shared_ptr<const CArchiveIndex> unprepared = reader.Index();

    // File i is entry i + i / 50 + 1: a folder entry comes before every 50th.
    const auto findAll = [&](const std::shared_ptr<const CArchiveIndex>& index, const std::string& out) {
        CZipReader own;
        ASSERT_TRUE(own.OpenArchive(archive.c_str(), index));
        EXPECT_EQ(own.Index(), index);
        for (int i = 0; i < 250; i += 3) {
            ASSERT_TRUE(own.FindEntry(("f" + std::to_string(i) + ".txt").c_str(), true));
            EXPECT_EQ(own.CurrentIndex(), i + i / 50 + 1);
        }
        EXPECT_TRUE(own.ExtractCurrent(out.c_str(), false));
    };
    std::thread preparing([&] { unprepared->PrepareLookups(); });
    std::thread first([&] { findAll(unprepared, m_temp.str() + "\\one"); });
    std::thread second([&] { findAll(sink.kept, m_temp.str() + "\\two"); });
    findAll(sink.kept, m_temp.str() + "\\three");
    preparing.join();
    first.join();
    second.join();
    EXPECT_EQ(test::ReadFileBytes(m_temp / "two" / "dir" / "f249.txt"), "x");
}

TEST(ListingProgress, LoadingText) { EXPECT_EQ(LoadingText("A.mob", 100, 250), "A.mob - Loading... (100 / 250)"); }

}  // namespace
}  // namespace velquor
