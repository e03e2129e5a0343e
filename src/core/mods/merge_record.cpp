/*
 * Writes and reads the tab-separated merge record, and tells whether a recorded source differs
 * from bytes read now. FormatMergeRecord emits the header, the original, every copy, the merged
 * file and an optional prefer line. ParseMergeRecord accepts only that order and rejects any
 * unknown, repeated or misplaced line. Paths are percent-escaped so tabs and line ends cannot
 * split fields or lines.
 */
#include "core/mods/merge_record.h"

#include "core/mods/content_hash.h"

#include <algorithm>

namespace velquor {
namespace {

constexpr std::string_view kFirstLine = "velquor-merge 1";

// Escaping '%' itself keeps the mapping reversible: a path "a%09b" is written "a%2509b" and reads
// back unchanged.
std::string EscapePath(std::string_view path) {
    std::string out;
    for (char c : path) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapePath(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // substr clamps at the end, so a trailing '%' with fewer than two characters fails; codes
        // match in upper case only, so "%0d" fails.
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "25") out += '%';
        else if (code == "09") out += '\t';
        else if (code == "0D") out += '\r';
        else if (code == "0A") out += '\n';
        else return std::nullopt;
        // Skips the two code characters; the loop's own increment then passes the '%'.
        i += 2;
    }
    return out;
}

// Only 64 lower-case hex digits pass; an upper-case digit fails.
bool IsHash(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A line without tabs gives one field and an empty line one empty field, so callers can always
// read fields[0]; adjacent tabs give an empty field between them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t tab = line.find('\t', begin);
        fields.push_back(line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin));
        if (tab == std::string_view::npos) return fields;
        begin = tab + 1;
    }
}

std::optional<MergeRecord::Source> ParseSource(const std::vector<std::string_view>& fields, bool mayBeMissing) {
    if (fields.size() != 3) return std::nullopt;
    MergeRecord::Source source;
    // "-" passes only when mayBeMissing, which the parser sets just for the original line; copy
    // and merged lines need a real hash.
    if (!(fields[1] == "-" && mayBeMissing) && !IsHash(fields[1])) return std::nullopt;
    if (fields[1] != "-") source.hash = std::string(fields[1]);
    std::optional<std::string> path = UnescapePath(fields[2]);
    if (!path) return std::nullopt;
    source.path = std::move(*path);
    return source;
}

}  // namespace

std::string FormatMergeRecord(const MergeRecord& record) {
    std::string out = std::string(kFirstLine) + "\n";
    const auto line = [&](std::string_view role, const MergeRecord::Source& source) {
        out += std::string(role) + "\t" + (source.hash.empty() ? "-" : source.hash) + "\t" + EscapePath(source.path) +
               "\n";
    };
    line("original", record.original);
    for (const MergeRecord::Source& copy : record.copies) line("copy", copy);
    line("merged", record.merged);
    // Counted from 1 in the text, so preferred 0 is written "prefer\t1".
    if (record.preferred) out += "prefer\t" + std::to_string(*record.preferred + 1) + "\n";
    return out;
}

std::optional<MergeRecord> ParseMergeRecord(std::string_view text) {
    // The header must end with '\n'; a text of just "velquor-merge 1" fails.
    if (text.substr(0, kFirstLine.size() + 1) != std::string(kFirstLine) + "\n") return std::nullopt;
    MergeRecord record;
    bool original = false, merged = false;
    // Every line must end in '\n'; a last line without one fails.
    for (std::size_t begin = kFirstLine.size() + 1; begin < text.size();) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) return std::nullopt;  // every line ends
        const std::vector<std::string_view> fields = Fields(text.substr(begin, end - begin));
        begin = end + 1;
        // At most six digits keeps stoul in range. The prefer line may appear anywhere; a second
        // one fails the !record.preferred test and then ParseSource, which needs three fields.
        if (fields[0] == "prefer" && fields.size() == 2 && !record.preferred && fields[1].size() <= 6 &&
            !fields[1].empty() &&
            std::all_of(fields[1].begin(), fields[1].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const std::size_t number = std::stoul(std::string(fields[1]));
            // "prefer\t0" is rejected since counting starts at 1.
            if (number == 0) return std::nullopt;
            record.preferred = number - 1;
            continue;
        }
        const std::optional<MergeRecord::Source> source = ParseSource(fields, fields[0] == "original");
        if (!source) return std::nullopt;
        // The original must come before any copy, and copy and merged lines only after it; any
        // line other than prefer after merged fails.
        if (fields[0] == "original" && !original && record.copies.empty()) {
            record.original = *source;
            original = true;
        } else if (fields[0] == "copy" && original && !merged) {
            record.copies.push_back(*source);
        } else if (fields[0] == "merged" && original && !merged) {
            record.merged = *source;
            merged = true;
        } else {
            return std::nullopt;
        }
    }
    // The preferred copy must exist: with two copies, "prefer\t3" gives 2 and fails.
    if (!original || !merged || (record.preferred && *record.preferred >= record.copies.size())) return std::nullopt;
    return record;
}

std::string MergeRecordPathBeside(const std::string& mergedNative) { return mergedNative + ".merge"; }

// Missing bytes count as changed only when a hash was recorded; present bytes count as changed
// when none was recorded or their hash differs.
bool SourceChanged(const MergeRecord::Source& recorded, const std::optional<std::string>& bytes) {
    if (!bytes) return !recorded.hash.empty();
    return recorded.hash.empty() || ContentHash(*bytes) != recorded.hash;
}

}  // namespace velquor
