/*
 * Finds the install folder the window last remembered. SettingsFilePath builds the settings file's
 * path from the environment, and ReadRememberedFolder scans that file's text line by line for the
 * key folder in the [game] group, then undoes the INI escaping of its value. ReadRememberedFolder
 * works on text alone, so it can be fed a string without touching disk. RememberedFolder joins the
 * two and converts the UTF-8 result to native text, giving an empty string when the file or a
 * usable value is missing.
 */
#include "cli/cli_settings.h"

#include "core/platform/native_text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velquor::cli {
namespace {

// Strips spaces and tabs from both ends, and a carriage return from the end only, so lines of a
// file with CRLF endings compare equal to their bare text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other character; the -1
// is what ends the \x loop in UnescapedText.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes a code point as one to three UTF-8 bytes. Three are enough because callers pass at most
// four hex digits, so code stays at or below 0xFFFF. For example, 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A value as Qt's INI files write text: UTF-8, parts in double quotes, C-style
// backslash escapes, "\x" with hexadecimal digits for control characters, a
// leading "@" doubled. An unquoted comma makes a list, which is not a folder.
std::optional<std::string> UnescapedText(std::string_view raw) {
    // rfind at position 0 is a prefix test. A value starting with a single @ is a typed value and
    // is refused; one starting with @@ is text whose first @ was doubled, and that is undone at
    // the end.
    if (raw.rfind("@", 0) == 0 && raw.rfind("@@", 0) != 0) return std::nullopt;  // @ByteArray(...), @Variant(...)
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Quotes only toggle the quoted state and never reach the result, so "a b" yields a b, and
        // a comma between them is kept.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            return std::nullopt;
        } else if (c != '\\' || i + 1 == raw.size()) {
            out += c;
        } else {
            const char e = raw[++i];
            switch (e) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                unsigned long code = 0;
                int digits = 0;
                // Reads at most four hex digits and stops early at the first non-digit, so the
                // text \x41z gives A and then z.
                while (i + 1 < raw.size() && HexDigit(raw[i + 1]) >= 0 && digits < 4) {
                    code = code * 16 + static_cast<unsigned long>(HexDigit(raw[++i]));
                    ++digits;
                }
                AppendUtf8(out, code);
                break;
            }
            default: out += e; break;  // \\ \" \' \? and anything else stand for themselves
            }
        }
    }
    // An unbalanced quote means the value is not plain text, so nothing is returned.
    if (quoted) return std::nullopt;
    if (out.rfind("@@", 0) == 0) out.erase(0, 1);
    return out;
}

}  // namespace

// A missing APPDATA falls back to the current folder. Elsewhere an unset or empty XDG_CONFIG_HOME
// falls back to HOME, and an unset or empty HOME falls back to the current folder.
std::string SettingsFilePath() {
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    return std::string(appData ? appData : ".") + "\\Velquor\\Velquor.ini";
#else
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/Velquor/Velquor.ini";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/Velquor/Velquor.ini";
#endif
}

std::optional<std::string> ReadRememberedFolder(std::string_view settingsText) {
    bool inGroup = false;
    std::size_t start = 0;
    // The last line needs no trailing newline, because end is clamped to the text's size.
    while (start < settingsText.size()) {
        std::size_t end = settingsText.find('\n', start);
        if (end == std::string_view::npos) end = settingsText.size();
        const std::string_view line = Trimmed(settingsText.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Every section header resets the flag, so only keys between [game] and the next
            // header count. The header must match exactly after trimming, case included.
            inGroup = line == "[game]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != "folder") continue;
        // The first folder key in the group decides, even when its value cannot be unescaped; any
        // later duplicate is never looked at.
        return UnescapedText(Trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string RememberedFolder() {
    // Binary mode keeps carriage returns in the text, and Trimmed removes them line by line.
    std::ifstream in(SettingsFilePath(), std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // The file is UTF-8; a native path on Windows is in the system's code page.
    return Utf8ToNativeText(ReadRememberedFolder(text.str()).value_or(std::string()));
}

}  // namespace velquor::cli
