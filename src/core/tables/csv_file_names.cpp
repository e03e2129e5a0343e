/*
 * Turns table names into export file names. SafeBaseName replaces characters that are not allowed
 * on any platform, cuts the name to kMaxExportNameLength code units and steers clear of device
 * names. ExportFileNames then adds the extension and numbers each repeat against every name it has
 * already given in the same call. Throughout, two names are the same when CompareTableNames
 * returns 0.
 */
#include "core/tables/csv_file_names.h"

#include "core/tables/selector_order.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <array>

namespace velquor {
namespace {

bool IsReservedDeviceName(std::u16string_view name) {
    static const std::array<std::u16string_view, 4> kFixed = {u"CON", u"PRN", u"AUX", u"NUL"};
    // Only the part before the first dot counts, so "con.backup" is caught as CON.
    const std::u16string_view base = name.substr(0, name.find(u'.'));
    for (std::u16string_view reserved : kFixed)
        if (CompareTableNames(base, reserved) == 0) return true;
    // COM1 to COM9 and LPT1 to LPT9 only: "COM0" and "COM10" pass.
    return base.size() == 4 &&
           (CompareTableNames(base.substr(0, 3), u"COM") == 0 || CompareTableNames(base.substr(0, 3), u"LPT") == 0) &&
           base[3] >= u'1' && base[3] <= u'9';
}

std::u16string SafeBaseName(std::u16string_view tableName) {
    std::u16string name;
    for (std::size_t i = 0; i < tableName.size() && name.size() < kMaxExportNameLength; ++i) {
        const char16_t c = tableName[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < tableName.size() && tableName[i + 1] >= 0xDC00 &&
                          tableName[i + 1] <= 0xDFFF;
        // A valid surrogate pair is copied whole or not at all: with 99 units already taken, a
        // pair ends the name rather than being split.
        if (pair) {
            if (name.size() + 2 > kMaxExportNameLength) break;
            name += c;
            name += tableName[++i];
            continue;
        }
        // A surrogate that reaches this point is unpaired; it becomes '_', as control characters
        // and reserved characters do.
        const bool unsafe = c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) ||
                            std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
        name += unsafe ? u'_' : c;
    }
    // Windows drops trailing dots and spaces; a leading dot hides a file elsewhere.
    for (std::size_t i = name.size(); i > 0 && (name[i - 1] == u'.' || name[i - 1] == u' '); --i) name[i - 1] = u'_';
    if (!name.empty() && name.front() == u'.') name.front() = u'_';
    if (name.empty()) name = u"table";
    if (IsReservedDeviceName(name)) name += u'_';
    return name;
}

}  // namespace

std::vector<std::string> ExportFileNames(const std::vector<std::u16string>& tableNames, std::string_view extension) {
    std::vector<std::u16string> given;
    std::vector<std::string> names;
    const std::u16string ending(extension.begin(), extension.end());
    const auto taken = [&given](const std::u16string& name) {
        return std::any_of(given.begin(), given.end(),
                           [&name](const std::u16string& other) { return CompareTableNames(name, other) == 0; });
    };
    for (const std::u16string& tableName : tableNames) {
        const std::u16string base = SafeBaseName(tableName);
        std::u16string name = base + ending;
        // A repeat of "Sales" becomes "Sales-2.csv", and a third one "Sales-3.csv".
        for (int copy = 2; taken(name); ++copy) {
            const std::string number = std::to_string(copy);
            name = base + u'-' + std::u16string(number.begin(), number.end()) + ending;
        }
        given.push_back(name);
        names.push_back(Utf16ToUtf8(name));
    }
    return names;
}

}  // namespace velquor
