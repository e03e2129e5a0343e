/*
 * Writes BMP pictures of eight pixel formats into a sample folder and returns their kinds and
 * paths, reusing any file that already exists. BmpSamples takes the folder from SampleFolder. For
 * each missing file it builds pixel bytes from the shared Value pattern: Uncompressed for plain
 * and bit-field formats, RunLength for the two run-length formats. It adds a palette or bit masks
 * as the format needs and passes everything to test::MakeBmp. File names carry both kind and side,
 * so samples of different sizes sit side by side.
 */
#include "picture_samples.h"

#include "bmp_writer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velquor::bench {

namespace {

// A smooth picture with some detail: value of channel c at (x, y).
std::uint8_t Value(int x, int y, int c) {
    // Channel c weighs x by c+1 and y by 3-c, so the three channels slope differently, and (x ^ y)
    // & 31 adds up to 31 of fine texture; x=10, y=4, c=0 gives 10 + 12 + 14 = 36.
    return static_cast<std::uint8_t>((x * (c + 1) + y * (3 - c) + ((x ^ y) & 31)) & 0xFF);
}

// Entries are in the BMP order blue, green, red, reserved: the first byte ramps up, the second
// ramps down and the third is i*7 cut to a byte; entries must be at least 2 or the division fails
// (callers pass 2, 16 or 256); for 16 entries, i=1 gives 17, 238, 7.
std::string Palette(int entries) {
    std::string out;
    for (int i = 0; i < entries; ++i) {
        out.push_back(static_cast<char>(i * 255 / (entries - 1)));
        out.push_back(static_cast<char>(255 - i * 255 / (entries - 1)));
        out.push_back(static_cast<char>(i * 7));
        out.push_back('\0');
    }
    return out;
}

std::string Uncompressed(int side, int bits) {
    // Each row is padded to a multiple of 4 bytes: side 10 at 4 bits gives (40 + 31) / 32 * 4 = 8
    // bytes.
    const std::size_t stride = (static_cast<std::size_t>(side) * bits + 31) / 32 * 4;
    std::string pixels(stride * side, '\0');
    for (int y = 0; y < side; ++y) {
        char* row = &pixels[stride * y];
        for (int x = 0; x < side; ++x) {
            switch (bits) {
            case 1:
                // One bit per pixel, set when channel 0 has its high bit, packed with the leftmost
                // pixel in the byte's top bit.
                if (Value(x, y, 0) & 0x80) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
                break;
            // Two pixels per byte from channel 0's high nibble, with the even x in the upper half.
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | ((Value(x, y, 0) >> 4) << ((x & 1) ? 0 : 4))); break;
            case 8: row[x] = static_cast<char>(Value(x, y, 0)); break;
            case 16: {
                // 5-6-5 packing of channels 2, 1, 0 stored low byte first; it matches the masks
                // 0xF800, 0x07E0 and 0x001F set in BmpSamples.
                const std::uint32_t w =
                    ((Value(x, y, 2) >> 3) << 11) | ((Value(x, y, 1) >> 2) << 5) | (Value(x, y, 0) >> 3);
                row[2 * x] = static_cast<char>(w);
                row[2 * x + 1] = static_cast<char>(w >> 8);
                break;
            }
            default:
                // Reached for 24 and 32 bits: channels 0 to 2 from Value and, at 32 bits, a fourth
                // byte of 255.
                for (int c = 0; c < bits / 8; ++c)
                    row[x * (bits / 8) + c] = static_cast<char>(c < 3 ? Value(x, y, c) : 255);
            }
        }
    }
    return pixels;
}

// Run-length rows: runs of 1 to 40 pixels with the occasional literal, as a
// paint program writes them for flat artwork.
std::string RunLength(int side, bool fourBits) {
    std::string out;
    for (int y = 0; y < side; ++y) {
        int x = 0;
        while (x < side) {
            // Runs are 1 to 40 pixels long and clipped at the row's end; x=0, y=2 gives 1 + 14 =
            // 15.
            const int run = std::min(1 + ((x * 13 + y * 7) % 40), side - x);
            // Runs longer than 6 that are multiples of 5 (but not 40) go out in absolute mode: a 0
            // escape, the count, then literal data; a run of 15 qualifies.
            if (run > 6 && run % 5 == 0 && run < 40) {
                out.push_back('\0');
                out.push_back(static_cast<char>(run));
                const int dataBytes = fourBits ? (run + 1) / 2 : run;
                for (int i = 0; i < dataBytes; ++i) out.push_back(static_cast<char>(Value(x + i, y, 1)));
                if (dataBytes & 1) out.push_back('\0');
            } else {
                // Encoded mode: a count followed by one byte that is repeated, or alternated
                // nibble by nibble at 4 bits.
                out.push_back(static_cast<char>(run));
                out.push_back(static_cast<char>(Value(x, y, 0)));
            }
            x += run;
        }
        // 0,0 ends each row.
        out.push_back('\0');
        out.push_back('\0');
    }
    // 0,1 ends the picture.
    out.push_back('\0');
    out.push_back('\1');
    return out;
}

}  // namespace

// The variable's value is returned as given, and BmpSamples creates the folder if it is missing.
std::string SampleFolder() {
    if (const char* folder = std::getenv("VELQUOR_BENCH_PICTURES")) return folder;
    return (std::filesystem::temp_directory_path() / "velquor-bench-pictures").string();
}

std::vector<BmpSample> BmpSamples(int side) {
    const std::filesystem::path folder = SampleFolder();
    // The throwing overload of create_directories, so a folder that cannot be made ends the call
    // with an exception.
    std::filesystem::create_directories(folder);
    struct Kind {
        const char* name;
        int bits;
        std::uint32_t compression;
    };
    // Compression codes follow BMP: 0 none, 1 RLE8, 2 RLE4, 3 bit fields.
    const Kind kinds[] = {{"pal1", 1, 0}, {"pal4", 4, 0},       {"pal8", 8, 0},   {"rle8", 8, 1},
                          {"rle4", 4, 2}, {"rgb16-565", 16, 3}, {"rgb24", 24, 0}, {"rgb32bf", 32, 3}};
    std::vector<BmpSample> samples;
    for (const Kind& kind : kinds) {
        const auto path = folder / (std::string(kind.name) + "-" + std::to_string(side) + ".bmp");
        // Listed before the existence check, so the result always holds all eight kinds in table
        // order.
        samples.push_back({kind.name, path.string()});
        if (std::filesystem::exists(path)) continue;
        std::string pixels = kind.compression == 1   ? RunLength(side, false)
                             : kind.compression == 2 ? RunLength(side, true)
                                                     : Uncompressed(side, kind.bits);
        std::string masks;
        if (kind.bits == 16) {
            test::PutLe(masks, 0xF800, 4);
            test::PutLe(masks, 0x07E0, 4);
            test::PutLe(masks, 0x001F, 4);
        } else if (kind.bits == 32) {
            test::PutLe(masks, 0xFF0000, 4);
            test::PutLe(masks, 0xFF00, 4);
            test::PutLe(masks, 0xFF, 4);
        }
        const std::string palette = kind.bits <= 8 ? Palette(1 << kind.bits) : std::string();
        test::BmpParts parts;
        parts.width = side;
        parts.height = side;
        parts.bitCount = kind.bits;
        parts.compression = kind.compression;
        parts.xPelsPerMeter = parts.yPelsPerMeter = 2835;
        parts.palette = palette;
        parts.colorsUsed = static_cast<std::uint32_t>(palette.size() / 4);
        parts.masks = masks;
        parts.pixels = std::move(pixels);
        std::ofstream(path, std::ios::binary) << test::MakeBmp(parts);
    }
    return samples;
}

}  // namespace velquor::bench
