/*
 * Sorts a command's words into plain words, known flags, and known options together with the value
 * that follows each, rejecting anything else.
 */
#include "cli/cli_args.h"

#include <algorithm>

namespace velquor::cli {

std::optional<ParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> flags,
                                    std::initializer_list<std::string_view> options) {
    const auto known = [](std::initializer_list<std::string_view> names, std::string_view word) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
        } else if (known(flags, word)) {
            // A flag given twice is kept once, not refused.
            parsed.flags.insert(word);
        } else if (known(options, word) && i + 1 < args.size() && !parsed.values.count(word)) {
            // The value is simply the next word, whatever it looks like: "--write --json" gives
            // --write the value "--json". i steps past it.
            parsed.values.emplace(word, args[++i]);
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

}  // namespace velquor::cli
