#pragma once
// The check of a whole data folder: every check (AllChecks) over the copies
// the game reads, as the data folder's walk finds them. Problems reach the
// sink as they are found, the quick ones first: what the walk shows (loose
// files that override nothing, case twins), then each loose copy against its
// archive original, then, once every original is read, the references. Sort
// them with ComesBefore for tree order.
//
// A problem that the archive's original has too is inherited from the game
// as shipped: without CheckOptions::inherited such problems are left out, and
// documents the game reads as the archives ship them are only read for what
// they tell about the others (their own problems are all inherited).
//
// Run it on a worker: nothing here touches anything but the disk and the
// sink. One object serves one thread; CheckFileAgain after Run, on the same
// thread or once Run has returned.

#include "core/archive/kept_archive_indexes.h"
#include "core/checks/problem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velquor {

struct CheckOptions {
    // Also find and report the problems the archive's originals have too.
    bool inherited = false;
};

class CCheckSink {
public:
    virtual ~CCheckSink() = default;
    virtual void Found(Problem problem) = 0;
    // What is to be read, once the walk is done: files and their bytes.
    virtual void Planned(std::uint64_t /*files*/, std::uint64_t /*bytes*/) {}
    // How much of it has been read so far.
    virtual void Progress(std::uint64_t /*files*/, std::uint64_t /*bytes*/) {}
};

class CDataFolderCheck {
public:
    // dataFolder: a tree path. Archive indexes come from kept (and are kept
    // there) when given.
    explicit CDataFolderCheck(std::string dataFolder, CheckOptions options = {},
                              std::shared_ptr<CKeptArchiveIndexes> kept = nullptr);
    ~CDataFolderCheck();
    CDataFolderCheck(const CDataFolderCheck&) = delete;
    CDataFolderCheck& operator=(const CDataFolderCheck&) = delete;

    // Checks the whole data folder. False when stop became true (the
    // problems found so far have been told).
    bool Run(CCheckSink& sink, const std::atomic<bool>* stop = nullptr);

    // One file checked again as it is on disk now (a document just saved):
    // its problems, in tree order, which replace those of every tree path in
    // treePaths (the file's, and its archive original's, whose problems the
    // game no longer meets once a loose copy stands in its place). What the
    // originals tell (references) comes from the last Run; before any Run
    // the file is checked on its own and with its original.
    struct FileProblems {
        std::vector<std::string> treePaths;
        std::vector<Problem> problems;
    };
    FileProblems CheckFileAgain(const std::string& treePath);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

}  // namespace velquor
