/*
 * Tests how a game data entry is sorted into table, text, picture or nothing. For names ending in
 * ".txt" the bytes decide between Table and Text, and other names are sorted by their extension
 * alone. The Utf16 helper builds inputs with a byte order mark, so table detection is checked in
 * both byte orders. The second test walks the picture format table so that sorting by name stays
 * in step with it.
 */
#include "core/gamedata/document_kind.h"

#include "core/image/image_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor {
namespace {

// Starts with the byte order mark for the chosen order, then writes each 16-bit unit as two bytes,
// high byte first when big-endian: u"T" (0x0054) gives 00 54 after FE FF, or 54 00 after FF FE.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// In the cases, both marker words anywhere in an 8-bit ".txt" file make a Table, in either order,
// and one marker alone gives Text. The extension matches in any case, while ".text" and "name.
// txt" give None.
TEST(DocumentKind, FromNameAndBytes) {
    const std::string table = "TableStart\tT\r\nColumnHeadingsStart\tA\r\nTableEnd\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        DocumentKind kind;
    } cases[] = {
        {"ships.txt", table, DocumentKind::Table},
        {"SHIPS.TXT", table, DocumentKind::Table},
        {"notes.mob.txt", table, DocumentKind::Table},
        {"ships.txt", "ColumnHeadingsStart far from it, then TableStart", DocumentKind::Table},
        {"ships.txt", "TableStart only", DocumentKind::Text},
        {"ships.txt", "", DocumentKind::Text},
        {"ships.txt", Utf16(u"TableStart\tT\r\nColumnHeadingsStart\r\n", false), DocumentKind::Table},
        {"ships.txt", Utf16(u"TableStart\tT\r\nColumnHeadingsStart\r\n", true), DocumentKind::Table},
        // The marker words in UTF-16 are not those of an 8-bit file, and the other way round.
        {"ships.txt", Utf16(u"plain words", false), DocumentKind::Text},
        {"ships.txt", "\xFF\xFE" + table, DocumentKind::Text},
        {"ships.text", table, DocumentKind::None},
        {"planet.BMP", "", DocumentKind::Picture},
        {"a\\b\\nebula.jpeg", "", DocumentKind::Picture},
        {"scan.tif", "", DocumentKind::Picture},
        {"icon.ICO", "", DocumentKind::Picture},
        {"A.mob", "", DocumentKind::None},
        {"README", "", DocumentKind::None},
        {"name. txt", table, DocumentKind::None},
    };
    // The name and bytes go into the failure message so a failing row can be found among the
    // cases.
    for (const Case& c : cases) EXPECT_EQ(ClassifyEntry(c.name, c.bytes), c.kind) << c.name << " / " << c.bytes;
    // Without bytes there are no markers to find, so a ".txt" name alone gives Text, never Table.
    EXPECT_EQ(KindFromName("ships.txt"), DocumentKind::Text);
}

// Every extension of the table of picture formats opens in the picture pane
// or as bytes, as its row says.
TEST(DocumentKind, PicturesAsTheFormatTableSays) {
    // PictureFormats is walked whole, so a row added there is checked here with no change to this
    // test.
    for (const PictureFormat& format : PictureFormats()) {
        for (const PictureExtension& extension : format.extensions) {
            // Extensions with empty text are skipped, since "Art\\ship" alone would name no
            // extension.
            if (extension.text.empty()) continue;
            const std::string name = "Art\\ship" + std::string(extension.text);
            // A row shown as a picture must give Picture, and any other shownAs value must give
            // None.
            EXPECT_EQ(KindFromName(name),
                      extension.shownAs == ShownAs::Picture ? DocumentKind::Picture : DocumentKind::None)
                << name;
        }
    }
}

}  // namespace
}  // namespace velquor
