/*
 * Tests SaveFileReplacing, which writes a file's new contents in place of the old ones and reports
 * failure through its error string. The checks cover the mode, owner and spelling kept on
 * replacement, a read-only target, paths at the length limit, and a save killed midway, which must
 * leave the old file whole and its temporary file for the next save to remove. Helpers give the
 * pid of a live sleeping child and of a reaped one, so the tests can check that only leftovers of
 * dead writers of the same target are cleared. Temporary names follow the pattern
 * .<name>.velquor-<pid>-<six characters>.
 */
#include "core/platform/safe_save.h"

#include "core/platform/path_rules.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velquor {
namespace {

namespace fs = std::filesystem;

// Counts every entry in the folder; used to check that no temporary file stays behind.
std::size_t CountFiles(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A sorted set, so begin() is the smallest name: a leftover starting with '.' sorts before
// ships.txt.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

#ifdef _WIN32

// A child process that waits until it is ended: a command interpreter reading
// from a pipe that nobody writes to.
class SleepingChild {
public:
    // Only the read end of the pipe is inheritable and handed to the child as standard input; the
    // parent keeps the write end open and never writes, so the interpreter started with /k waits
    // for input until it is ended.
    SleepingChild() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE read = nullptr;
        if (!CreatePipe(&read, &m_input, &inherit, 0)) return;
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = read;
        char command[] = "cmd.exe /q /k";
        if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                           &m_process)) {
            // The thread handle is not needed; the process handle is kept for the destructor.
            CloseHandle(m_process.hThread);
        }
        // The child has its own copy of the read end, so the parent's copy is closed.
        CloseHandle(read);
    }
    // Terminates the child and waits for it before closing its handle, so it has ended when the
    // destructor returns.
    ~SleepingChild() {
        if (m_process.hProcess) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, INFINITE);
            CloseHandle(m_process.hProcess);
        }
        if (m_input) CloseHandle(m_input);
    }
    // 0 if the process could not be started, since m_process starts zeroed; the test asserts a
    // positive id.
    unsigned long pid() const { return m_process.dwProcessId; }

private:
    HANDLE m_input = nullptr;
    PROCESS_INFORMATION m_process{};
};

// The id of a process that has ended and whose handles are closed.
unsigned long DeadPid() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command[] = "cmd.exe /c exit 0";
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

unsigned long OwnPid() { return GetCurrentProcessId(); }

#else

// A child process that sleeps until it is killed; the pid of a live process.
class SleepingChild {
public:
    // The child, where fork returns 0, sleeps in pause forever; on failure m_pid is -1, which the
    // destructor skips.
    SleepingChild() : m_pid(fork()) {
        if (m_pid == 0) {
            for (;;) pause();
        }
    }
    ~SleepingChild() {
        if (m_pid <= 0) return;  // kill(-1, ...) would reach every process
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// The pid of a process that has ended and been reaped.
pid_t DeadPid() {
    // Reaped with waitpid, so the pid no longer names a live process or a zombie.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

pid_t OwnPid() { return getpid(); }

#endif

// The second save holds a NUL byte, checking that contents are written by length as seven bytes;
// the 0640 set between the two saves must survive the replacement.
TEST(SafeSaveTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/a.txt";
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(path, "first", error)) << error;
    EXPECT_EQ(test::ReadFileBytes(path), "first");
#ifndef _WIN32  // modes are POSIX only
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
#endif
    ASSERT_TRUE(SaveFileReplacing(path, std::string("se\0cond", 7), error)) << error;
    EXPECT_EQ(test::ReadFileBytes(path), std::string("se\0cond", 7));
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
    EXPECT_EQ(CountFiles(folder.path()), 1u);  // no temporary file stays behind
}

#ifndef _WIN32

// With umask 027, 0666 loses group write and every bit for others, giving 0640; the old umask is
// restored before any assertion can return.
TEST(SafeSaveTest, NewFileGetsTheUmasksMode) {
    test::TempFolder folder;
    const mode_t old = umask(027);
    std::string error;
    const bool saved = SaveFileReplacing(folder.str() + "/new.txt", "x", error);
    umask(old);
    ASSERT_TRUE(saved) << error;
    struct stat st {};
    ASSERT_EQ(stat((folder / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeSaveTest, ReplacementKeepsTheOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    test::TempFolder folder;
    const std::string path = folder.str() + "/theirs.txt";
    test::WriteFileBytes(path, "old");
    // Ids other than root's own, so seeing them after the save shows the owner and group were
    // carried over.
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
}

#else

TEST(SafeSaveTest, NewFileGetsTheUmasksMode) { GTEST_SKIP() << "POSIX only: the umask"; }
TEST(SafeSaveTest, ReplacementKeepsTheOwnerAndGroup) { GTEST_SKIP() << "POSIX only: owners and groups"; }

#endif

// A read-only target is refused with this exact message, its old contents kept and no temporary
// file left.
TEST(SafeSaveTest, ReadOnlyTargetIsLeftAsItWasWithAReason) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/ro.txt";
    test::WriteFileBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(SaveFileReplacing(path, "new", error));
    EXPECT_EQ(error, "the file is read-only");
    EXPECT_EQ(test::ReadFileBytes(path), "old");
    EXPECT_EQ(CountFiles(folder.path()), 1u);
}

TEST(SafeSaveTest, ATargetAtTheSystemsPathLimitIsSaved) {
    test::TempFolder folder;
    // The folder, a slash and a relative path filling the rest make exactly MaxNativePathLength
    // characters, as the next line checks.
    const std::string path =
        folder.str() + "/" + test::RelativePathOfLength(MaxNativePathLength() - folder.str().size() - 1);
    ASSERT_EQ(path.size(), MaxNativePathLength());
    fs::create_directories(fs::path(path).parent_path());
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(path, "first", error)) << error;
    ASSERT_TRUE(SaveFileReplacing(path, "second", error)) << error;
    EXPECT_EQ(test::ReadFileBytes(path), "second");
    // Both saves at the limit must still leave only the target in its folder.
    EXPECT_EQ(CountFiles(fs::path(path).parent_path()), 1u);
}

// Where names are found in any case, a file replaced through another spelling
// of its name keeps the name it had: a mod's SHIPS.TXT is not renamed Ships.txt.
TEST(SafeSaveTest, AFileReplacedThroughAnotherSpellingKeepsItsName) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "SHIPS.TXT", "the mod's");
    // Skipped on file systems where the other spelling does not reach the same file.
    if (!fs::exists(folder / "Ships.txt")) GTEST_SKIP() << "this file system tells the two names apart";
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(folder.str() + "/Ships.txt", "saved", error)) << error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
    // Only the original upper-case name remains.
    EXPECT_EQ(names, std::vector<std::string>{"SHIPS.TXT"});
    EXPECT_EQ(test::ReadFileBytes(folder / "SHIPS.TXT"), "saved");
}

TEST(SafeSaveTest, MissingFolderAndFolderTargetFail) {
    test::TempFolder folder;
    std::string error;
    EXPECT_FALSE(SaveFileReplacing(folder.str() + "/missing/a.txt", "x", error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(folder / "dir");
    // A target that is a folder is refused and the folder is left in place.
    EXPECT_FALSE(SaveFileReplacing(folder.str() + "/dir", "x", error));
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
}

#ifdef _WIN32

TEST(SafeSaveTest, KilledSaveLeavesOldFileWholeAndNextSaveClearsItsTemp) {
    GTEST_SKIP() << "POSIX only: the save is stopped through a file size limit and a signal; the leftovers of a killed "
                    "save are cleared on Windows too (below)";
}

#else

// The child stops for good once its temporary file reaches this size: a
// write past the file size limit raises SIGXFSZ, whose handler never returns.
constexpr off_t kStallSize = 1 << 20;

// Never returns, so the child stays stuck inside whatever write raised the signal.
void StallForever(int) {
    for (;;) pause();
}

// Runs in the forked child: installs the stall handler, lowers only the soft file size limit, then
// starts a save of eight times that size, so it stalls with a partly written temporary file.
[[noreturn]] void SaveUntilStalled(const std::string& path) {
    struct sigaction stall {};
    stall.sa_handler = StallForever;
    sigaction(SIGXFSZ, &stall, nullptr);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kStallSize;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    SaveFileReplacing(path, std::string(8 * kStallSize, 'n'), error);
    // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent.
    _exit(1);  // the save is never meant to come back
}

TEST(SafeSaveTest, KilledSaveLeavesOldFileWholeAndNextSaveClearsItsTemp) {
    test::TempFolder folder;
    const std::string path = folder.str() + "/ships.txt";
    const std::string old(100000, 'o');
    test::WriteFileBytes(path, old);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveUntilStalled(path);
    // The leftover's expected name is a dot, the target name, .velquor- and the child's pid.
    const std::string tempPrefix = ".ships.txt.velquor-" + std::to_string(child) + "-";
    // Until the child's temporary file holds the stall size, or the child has
    // ended without getting there; a hang is caught by the test's timeout.
    bool grown = false;
    // WNOWAIT looks at the child's end without reaping it, so waitpid below can still collect its
    // status; with WNOHANG and no change, si_pid stays 0, which is why it is compared with child.
    for (bool ended = false; !grown && !ended;) {
        siginfo_t info{};
        ended =
            waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            std::error_code ignored;
            if (entry.path().filename().string().starts_with(tempPrefix) &&
                fs::file_size(entry.path(), ignored) == static_cast<std::uintmax_t>(kStallSize))
                grown = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The stalled child is killed whether or not its file grew, then reaped.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(grown) << "the child's temporary file never reached its stall size";
    // The child must have died from SIGKILL, not returned from the save.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(test::ReadFileBytes(path), old);
    const std::set<std::string> afterKill = NamesIn(folder.path());
    // Exactly the target and the child's temporary file remain after the kill.
    ASSERT_EQ(afterKill.size(), 2u);
    EXPECT_TRUE(afterKill.begin()->starts_with(tempPrefix)) << *afterKill.begin();

    std::string error;
    // The child's pid is now dead, so this save is expected to remove its leftover as well.
    ASSERT_TRUE(SaveFileReplacing(path, "new", error)) << error;
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"ships.txt"});
    EXPECT_EQ(test::ReadFileBytes(path), "new");
}

#endif

// What each row of the next test puts on disk.
enum class Kind { File, Folder, LinkToFile };

// Only a regular file for a.txt, holding a dead pid and a six-character tail, is expected to be
// removed; folders, links, the test's own pid, a live pid, another target's file and malformed
// names all stay.
TEST(SafeSaveTest, OnlyRegularTempFilesOfDeadWritersOfTheSameTargetAreRemoved) {
    SleepingChild sleeper;
    ASSERT_GT(sleeper.pid(), 0);
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(OwnPid());
    const std::string live = std::to_string(sleeper.pid());
    struct Row {
        std::string name;
        Kind kind;
        bool removed;
    };
    const Row rows[] = {
        {".a.txt.velquor-" + dead + "-Ab12cD", Kind::File, true},
        {".a.txt.velquor-" + dead + "-zzzzzz", Kind::Folder, false},
#ifndef _WIN32  // links need privileges on Windows
        {".a.txt.velquor-" + dead + "-lnk123", Kind::LinkToFile, false},
#endif
        {".a.txt.velquor-" + self + "-Ab12cD", Kind::File, false},
        {".a.txt.velquor-" + live + "-Ab12cD", Kind::File, false},
        {".b.txt.velquor-" + dead + "-Ab12cD", Kind::File, false},  // another target's
        {".a.txt.velquor-0-Ab12cD", Kind::File, false},             // 0 is no pid
        {".a.txt.velquor-Ab12cD", Kind::File, false},               // no pid: whose is unknown
        {".a.txt.velquor-" + dead + "-Ab12c", Kind::File, false},   // not made by a save
        {"a.txt.velquor-" + dead + "-Ab12cD", Kind::File, false},
    };
    // outside.txt is the link row's target, so following the link during removal would show in its
    // contents.
    test::TempFolder folder;
    const fs::path outside = folder / "outside.txt";
    test::WriteFileBytes(outside, "kept");
    for (const Row& row : rows) {
        switch (row.kind) {
        case Kind::File: test::WriteFileBytes(folder / row.name, "stray"); break;
        case Kind::Folder: fs::create_directory(folder / row.name); break;
        case Kind::LinkToFile: fs::create_symlink(outside, folder / row.name); break;
        }
    }
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(folder.str() + "/a.txt", "saved", error)) << error;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // symlink_status looks at the link itself, not at what it points to.
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / row.name)), !row.removed);
    }
    EXPECT_EQ(test::ReadFileBytes(outside), "kept");
    EXPECT_EQ(test::ReadFileBytes(folder / "a.txt"), "saved");
}

TEST(SafeSaveTest, LongNameIsSavedAndItsLeftoversCleared) {
    test::TempFolder folder;
    // As long as a file name may be, or as the path's limit leaves room for (Windows).
    const std::size_t room = MaxNativePathLength() - folder.str().size() - 1;
    const std::string name(std::min<std::size_t>(250, room), 'x');
    // The name in a temporary file is shortened to what fits beside the pid,
    // within both limits: "." name ".velquor-" pid (10 digits at most) "-" 6 characters.
    const std::size_t kept = std::min<std::size_t>(228, room - 27);
    // A dead writer's leftover with the shortened name, which the save must recognize as belonging
    // to its own target and remove.
    const std::string leftover = "." + std::string(kept, 'x') + ".velquor-" + std::to_string(DeadPid()) + "-Ab12cD";
    test::WriteFileBytes(folder / leftover, "stray");
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(folder.str() + "/" + name, "long", error)) << error;
    // Only the long-named target remains.
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{name});
}

}  // namespace
}  // namespace velquor
