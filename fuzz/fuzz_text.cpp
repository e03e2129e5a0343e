// Fuzz target: the text codec. Any bytes must decode and encode back to
// exactly themselves; the other encoders must take whatever decoding gives,
// and the encoder of edited text must keep the file's encoding.

#include "core/platform/code_page.h"
#include "core/text/edited_text.h"
#include "core/text/text_codec.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    if (size > fuzz::kMaxInputBytes) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const TextContent content = DecodeText(input);
    if (EncodeAsRead(content) != input) __builtin_trap();  // reading then writing lost a byte

    std::u16string shown;
    if (content.WasUtf16()) {
        shown = content.units;
        Utf16ToUtf8(shown);
        const std::string little = EncodeUtf16LittleEndian(shown);
        if (little.size() != 2 + 2 * shown.size()) __builtin_trap();
    } else {
        CodePageToUtf8(content.bytes);
        shown.reserve(content.bytes.size());
        for (const char byte : content.bytes) shown += CodePageToUnicode(static_cast<unsigned char>(byte));
        // Every byte shows as a character that stores back as that byte.
        std::string back;
        if (!EncodeCodePage(shown, back) || back != content.bytes) __builtin_trap();
    }

    FileLineEnd(content);
    std::string saved;
    char16_t unfit = 0;
    if (!EncodeEditedText(shown, content, saved, &unfit)) __builtin_trap();  // every character came from the file
    // An edited text keeps its encoding, byte order, mark and odd last byte;
    // without a CR no line end is rewritten, and the file comes back whole.
    const TextContent again = DecodeText(saved);
    if (again.encoding != content.encoding || again.strayByte != content.strayByte) __builtin_trap();
    if (shown.find(u'\r') == std::u16string::npos && saved != input) __builtin_trap();
    return 0;
}
