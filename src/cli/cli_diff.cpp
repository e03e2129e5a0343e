// velquor-cli diff: how a loose copy differs from its archive original.

#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "gamedata/document_diff.h"
#include "platform/file_reading.h"
#include "text/text_codec.h"

namespace velquor::cli {

int DiffFiles(const std::string& originalPath, const std::string& changedPath, std::string_view originalLabel,
              std::string_view changedLabel) {
    std::string original, changed, error;
    if (!ReadWholeFile(originalPath, original, error, kMaxTextFileBytes))
        return Fail("cannot read " + originalPath + ": " + error);
    if (!ReadWholeFile(changedPath, changed, error, kMaxTextFileBytes))
        return Fail("cannot read " + changedPath + ": " + error);
    WriteStandardOutput(DiffDocuments(std::move(original), std::move(changed), originalLabel, changedLabel));
    return 0;
}

int RunDiff(const Args& args) {
    if (args.size() != 2) return Usage();
    return DiffFiles(args[0], args[1], args[0], args[1]);
}

}  // namespace velquor::cli
