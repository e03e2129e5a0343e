/*
 * Tests the choice made before a loose file is written. DecideSave turns the target's state and
 * whether the user edited into write, ask first, or nothing to write. StateOfTarget finds that
 * state by comparing the file on disk with the bytes the editor was shown from.
 */
#include "core/gamedata/save_decision.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Only an Other target changes the answer: after an edit the user is asked first, and with no edit
// there is nothing to write. Missing and AsShown targets are always written.
TEST(SaveDecision, ALooseFileIsReplacedOnlyWithWhatWasShownOrWhenTheUserSays) {
    struct Case {
        TargetState target;
        bool edited;
        SaveDecision decision;
    } cases[] = {
        {TargetState::Missing, false, SaveDecision::Write}, {TargetState::Missing, true, SaveDecision::Write},
        {TargetState::AsShown, false, SaveDecision::Write}, {TargetState::AsShown, true, SaveDecision::Write},
        {TargetState::Other, true, SaveDecision::AskFirst}, {TargetState::Other, false, SaveDecision::NothingToWrite},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideSave(c.target, c.edited), c.decision);
}

TEST(SaveDecision, StateOfTheTarget) {
    test::TempFolder folder;
    // 3 << 20 is 3 MiB. The last case differs only in its final byte, since big.substr(1) + "c" is
    // all 'b' up to a closing 'c', so a difference past the first piece must still be found.
    const std::string big(3 << 20, 'b');  // over one piece of the comparison
    test::WriteFileBytes(folder / "same", "shown");
    test::WriteFileBytes(folder / "other", "shOwn");
    // The same leading bytes with one byte more still count as Other, so the length is compared
    // too.
    test::WriteFileBytes(folder / "longer", "shown!");
    test::WriteFileBytes(folder / "big", big);
    struct Case {
        const char* file;
        std::string shownFrom;
        TargetState state;
    } cases[] = {
        {"missing", "shown", TargetState::Missing}, {"same", "shown", TargetState::AsShown},
        {"other", "shown", TargetState::Other},     {"longer", "shown", TargetState::Other},
        {"big", big, TargetState::AsShown},         {"big", big.substr(1) + "c", TargetState::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(StateOfTarget((folder / c.file).string(), c.shownFrom), c.state) << c.file;
    // A folder where the file would be cannot be read as a file: something else is there.
    std::filesystem::create_directory(folder / "folder");
    // A folder cannot be read as the file, so the state is Other rather than Missing.
    EXPECT_EQ(StateOfTarget((folder / "folder").string(), ""), TargetState::Other);
}

}  // namespace
}  // namespace velquor
