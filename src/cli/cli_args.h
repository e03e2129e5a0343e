#pragma once
// The command line of one velquor-cli command: its plain words, its flags
// ("--json") and its options with a value ("--write OUT"), in any order.

#include "cli/cli_commands.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velquor::cli {

struct ParsedArgs {
    std::vector<std::string> words;
    std::set<std::string, std::less<>> flags;
    std::map<std::string, std::string, std::less<>> values;

    bool Has(std::string_view flag) const { return flags.count(flag) > 0; }
    const std::string* Value(std::string_view option) const {
        const auto found = values.find(option);
        return found == values.end() ? nullptr : &found->second;
    }
};

// Nothing (a usage error) for a "--" word that is neither a known flag nor a
// known option, an option without its value, or one given twice.
std::optional<ParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> flags,
                                    std::initializer_list<std::string_view> options);

}  // namespace velquor::cli
