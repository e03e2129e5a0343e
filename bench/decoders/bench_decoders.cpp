// Decoding speed of the GIF, TGA and PCX decoders on 4096 x 4096 pictures,
// beside stb_image (GIF and TGA; it has no PCX reader) and Pillow decoding the
// same files. The pictures are made here, written to a temporary folder, and
// Pillow is timed by one python3 run over those files.
#include "gif_test_writer.h"

#include "core/image/gif_decoder.h"
#include "core/image/image_loader.h"
#include "core/image/image_stream.h"
#include "core/image/pcx_decoder.h"
#include "core/image/raster_image.h"
#include "core/image/tga_decoder.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using velquor::test::GifFrame;

// Every picture here is square with this side, so 16,777,216 pixels. The little-endian size fields
// written below split 4096 into a low byte of 0x00 and a high byte of 0x10.
constexpr int kSize = 4096;

// This is a 32-bit linear congruential step. Unsigned arithmetic wraps modulo 2^32, and the
// caller's seed is advanced in place, so successive calls continue one sequence.
std::uint32_t Noise(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    // The low 8 bits are dropped because the low bits of such a generator repeat with short
    // periods; results stay below 2^24.
    return seed >> 8;
}

// 256-colour picture: gradient rings with short flat runs and scattered noise,
// roughly what a dithered game picture compresses like.
std::vector<std::uint8_t> IndexedPicture() {
    // One byte per pixel, rows top first, with row y starting at y * 4096.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize);
    // Fixed seeds make every run write identical files, so timings can be compared from run to
    // run.
    std::uint32_t seed = 7;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t n = Noise(seed);
            // The squared distance from the top-left corner is scaled and truncated to a byte, so
            // the value wraps every 256 steps and forms rings. At x = y = 3000 it is (1000² +
            // 1000²) / 512 = 3906, stored as 66. The largest sum, 2 × 1365² = 3,726,450, fits in
            // int.
            std::uint8_t v = static_cast<std::uint8_t>(((x / 3) * (x / 3) + (y / 3) * (y / 3)) / 512);
            // About one pixel in eleven takes a noise byte instead, which breaks runs and repeated
            // strings.
            if (n % 11 == 0) v = static_cast<std::uint8_t>(n >> 12);
            pixels[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] = v;
        }
    return pixels;
}

// 24-bit picture (blue, green, red, top row first): flat runs of 1 to 40
// pixels of one colour, so run-length encoding meets runs and raw stretches.
std::vector<std::uint8_t> ColourPicture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 3);
    std::uint32_t seed = 11;
    for (int y = 0; y < kSize; ++y) {
        int x = 0;
        while (x < kSize) {
            // Each run draws one noise value, which fixes both its length and its green byte.
            const std::uint32_t n = Noise(seed);
            const int run = 1 + static_cast<int>(n % 40);
            // Blue follows the position and red changes every 16 rows, so neighbouring runs mostly
            // differ; the casts keep only the low byte.
            const std::uint8_t b = static_cast<std::uint8_t>(x + y), g = static_cast<std::uint8_t>(n >> 8),
                               r = static_cast<std::uint8_t>(y / 16);
            // The x < kSize test cuts a run at the row's end, so no run continues into the next
            // row, though the seed carries on.
            for (int i = 0; i < run && x < kSize; ++i, ++x) {
                std::uint8_t* p =
                    pixels.data() + (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 3;
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        }
    }
    return pixels;
}

// Builds 256 entries of three bytes, 768 in all. Entry i is (i, 255 − i, i / 2); for example,
// entry 10 is (10, 245, 5). The same table serves as the GIF colour table and the 8-bit PCX
// palette.
std::vector<std::uint8_t> GreyTable() {
    std::vector<std::uint8_t> table;
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i / 2)});
    return table;
}

std::string Gif(const std::vector<std::uint8_t>& picture, bool interlaced) {
    GifFrame frame;
    frame.width = kSize;
    frame.height = kSize;
    frame.interlaced = interlaced;
    if (!interlaced) {
        frame.pixels = picture;
    } else {
        // The interlaced frame gets its rows in the order InterlacedRowOrder returns, so
        // frame.pixels holds them as the file stores them, and the decoder has to put them back in
        // place.
        for (int row : velquor::test::InterlacedRowOrder(kSize))
            frame.pixels.insert(frame.pixels.end(), picture.begin() + static_cast<std::ptrdiff_t>(row) * kSize,
                                picture.begin() + static_cast<std::ptrdiff_t>(row + 1) * kSize);
    }
    // Returns a single-frame GIF covering the whole picture.
    return velquor::test::MakeGif(kSize, kSize, GreyTable(), {frame});
}

// 24-bit true-colour TGA, bottom row first; runs packed when rle.
std::string Tga(const std::vector<std::uint8_t>& picture, bool rle) {
    // The 18-byte header stays zero except for the fields set below: no image ID, no colour map,
    // and an origin of 0,0.
    std::string out(18, '\0');
    // TGA image type 2 is uncompressed true-colour, and type 10 is its run-length form.
    out[2] = rle ? 10 : 2;
    // Width goes in bytes 12-13 and height in 14-15, each little-endian.
    out[12] = static_cast<char>(kSize & 0xFF);
    out[13] = static_cast<char>(kSize >> 8);
    out[14] = static_cast<char>(kSize & 0xFF);
    out[15] = static_cast<char>(kSize >> 8);
    // 24 bits per pixel. Descriptor byte 17 stays 0, which puts the origin at the bottom left;
    // that is why the loop below starts at the last row.
    out[16] = 24;
    // Packets are built one row at a time and never span two rows.
    for (int y = kSize - 1; y >= 0; --y) {
        const char* row = reinterpret_cast<const char*>(picture.data()) + static_cast<std::size_t>(y) * kSize * 3;
        if (!rle) {
            out.append(row, static_cast<std::size_t>(kSize) * 3);
            continue;
        }
        int x = 0;
        while (x < kSize) {
            // Counts identical pixels from x, up to 128, the most one packet can hold.
            int run = 1;
            while (x + run < kSize && run < 128 && std::memcmp(row + 3 * x, row + 3 * (x + run), 3) == 0) ++run;
            // Two or more equal pixels become a run packet: the high bit set, the count minus one
            // in the low seven bits, then the pixel once. A run of 5 gives 0x84.
            if (run >= 2) {
                out.push_back(static_cast<char>(0x80 | (run - 1)));
                out.append(row + 3 * x, 3);
                x += run;
                continue;
            }
            // Otherwise a raw packet grows until the next two pixels are equal, so they can start
            // a run, or until it reaches 128 pixels or the row's end. For A A A B C C the output
            // is 0x82 A, then 0x00 B, then 0x81 C.
            int raw = 1;
            while (x + raw < kSize && raw < 128 &&
                   !(x + raw + 1 < kSize && std::memcmp(row + 3 * (x + raw), row + 3 * (x + raw + 1), 3) == 0))
                ++raw;
            // A raw packet's header holds the count minus one with the high bit clear, and the
            // pixels follow as they are.
            out.push_back(static_cast<char>(raw - 1));
            out.append(row + 3 * x, static_cast<std::size_t>(raw) * 3);
            x += raw;
        }
    }
    return out;
}

// Applies PCX run-length coding to count bytes. A byte with both top bits set is a count, taken
// from its low six bits (hence at most 63), for the byte after it; any other byte stands for
// itself.
void PcxRuns(std::string& out, const std::uint8_t* line, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 63 && line[i + run] == line[i]) ++run;
        // A single byte of 0xC0 or more would be read as a count, so it is written as the pair
        // 0xC1 and the value. A lone 0xD0 becomes C1 D0, three 5s become C3 05, and a lone 5 stays
        // 05.
        if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<char>(0xC0 | run));
        out.push_back(static_cast<char>(line[i]));
        i += run;
    }
}

// Builds the 128-byte PCX header; the other fields, including the window's minimum corner, stay
// zero.
std::string PcxHeader(int bitsPerPixel, int planes) {
    std::string out(128, '\0');
    // These are the fixed identifier, version and run-length encoding fields.
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<char>(bitsPerPixel);
    // The window's maximum is the size minus one: 4095 = 0x0FFF, stored low byte first and
    // repeated for y in bytes 10-11.
    out[8] = static_cast<char>((kSize - 1) & 0xFF);
    out[9] = static_cast<char>((kSize - 1) >> 8);
    out[10] = out[8];
    out[11] = out[9];
    // Byte 65 holds the number of colour planes, and bytes 66-67 the bytes per line of one plane,
    // 4096 here.
    out[65] = static_cast<char>(planes);
    out[66] = static_cast<char>(kSize & 0xFF);
    out[67] = static_cast<char>(kSize >> 8);
    return out;
}

std::string Pcx8(const std::vector<std::uint8_t>& picture) {
    std::string out = PcxHeader(8, 1);
    for (int y = 0; y < kSize; ++y) PcxRuns(out, picture.data() + static_cast<std::size_t>(y) * kSize, kSize);
    // The pixel data is followed by the byte 0x0C and the 768-byte palette, the layout found at
    // the end of a 256-colour PCX.
    out.push_back('\x0C');
    const std::vector<std::uint8_t> table = GreyTable();
    out.append(table.begin(), table.end());
    return out;
}

// Writes 24-bit PCX as three 8-bit planes per row: the row's red bytes, then its green bytes, then
// its blue bytes.
std::string Pcx24(const std::vector<std::uint8_t>& picture) {
    std::string out = PcxHeader(8, 3);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(kSize) * 3);
    for (int y = 0; y < kSize; ++y) {
        const std::uint8_t* row = picture.data() + static_cast<std::size_t>(y) * kSize * 3;
        for (int x = 0; x < kSize; ++x) {
            // The input is blue, green, red, so byte 2 of each pixel goes to the red plane first.
            line[static_cast<std::size_t>(x)] = row[3 * x + 2];
            line[static_cast<std::size_t>(kSize + x)] = row[3 * x + 1];
            line[static_cast<std::size_t>(2 * kSize + x)] = row[3 * x];
        }
        // The three planes of a row are coded as one 12,288-byte sequence, so a run can pass from
        // one plane into the next.
        PcxRuns(out, line.data(), line.size());
    }
    return out;
}

// Describes one test file: its label, the loader's format code, whether stb_image is also timed on
// it, the encoded bytes, and the path where main writes them.
struct Input {
    std::string name;
    int format;
    bool stbReads;
    std::string bytes;
    // Stays empty until main writes the file. Pillow's results are matched back to their inputs by
    // this path's string.
    fs::path path;
};

// Each iteration wraps the in-memory bytes in a new stream and image, so only decoding is timed,
// not file access.
void DecodeVelquor(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        velquor::CImageStream stream(reinterpret_cast<const std::uint8_t*>(input->bytes.data()), input->bytes.size());
        velquor::CRasterImage image;
        // A failed load ends the benchmark with the loader's error rather than timing a partial
        // decode.
        if (!image.LoadFromStream(stream, input->format)) {
            state.SkipWithError(image.LastError());
            return;
        }
        benchmark::DoNotOptimize(image.PixelData());
    }
}

void DecodeStb(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // Decodes from memory. A requested channel count of 0 keeps the file's own channel count.
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(input->bytes.data()),
                                                static_cast<int>(input->bytes.size()), &width, &height, &channels, 0);
        if (!pixels) {
            state.SkipWithError(stbi_failure_reason());
            return;
        }
        benchmark::DoNotOptimize(pixels);
        // The buffer is freed every iteration, so each decode allocates anew, like the fresh image
        // in DecodeVelquor.
        stbi_image_free(pixels);
    }
}

struct PillowTime {
    double wall = 0;
    double cpu = 0;
};

// Mean seconds of one Pillow decode (open and load) per file, after a
// warm-up: elapsed and processor time.
std::map<std::string, PillowTime> TimePillow(const std::vector<Input>& inputs, int repeats) {
    // One python3 process times every file, so interpreter start-up is paid once and stays outside
    // the figures. The script sits inside single quotes, and each path is appended quoted the same
    // way.
    std::ostringstream command;
    command << "/usr/bin/python3 -c '"
               "import sys, time\n"
               "from PIL import Image\n"
               "Image.MAX_IMAGE_PIXELS = None\n"
               "n = int(sys.argv[1])\n"
               "for path in sys.argv[2:]:\n"
               "    Image.open(path).load()\n"
               "    start, cpu = time.perf_counter(), time.process_time()\n"
               "    for i in range(n):\n"
               "        with Image.open(path) as im:\n"
               "            im.load()\n"
               "    print(path, (time.perf_counter() - start) / n, (time.process_time() - cpu) / n)\n"
               "' "
            << repeats;
    for (const Input& input : inputs) command << " '" << input.path.string() << "'";
    std::map<std::string, PillowTime> seconds;
    // If the process cannot start, the map is empty and main registers no Pillow benchmark.
    FILE* pipe = popen(command.str().c_str(), "r");
    if (!pipe) return seconds;
    char path[4096];
    // Reads "path wall cpu" triples until one fails to parse; a file whose line is missing gets no
    // entry.
    PillowTime time;
    while (std::fscanf(pipe, "%4095s %lf %lf", path, &time.wall, &time.cpu) == 3) seconds[path] = time;
    pclose(pipe);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The process id in the folder name keeps simultaneous runs from writing the same files.
    const fs::path folder = fs::temp_directory_path() / ("velquor-bench-decoders-" + std::to_string(getpid()));
    fs::create_directories(folder);

    // GIF and 8-bit PCX are encoded from the indexed picture, and TGA and 24-bit PCX from the
    // colour one.
    const std::vector<std::uint8_t> indexed = IndexedPicture();
    const std::vector<std::uint8_t> colour = ColourPicture();
    std::vector<Input> inputs = {
        {"gif_plain", velquor::kFormatGif, true, Gif(indexed, false), {}},
        {"gif_interlaced", velquor::kFormatGif, true, Gif(indexed, true), {}},
        {"tga_raw", velquor::kFormatTga, true, Tga(colour, false), {}},
        {"tga_rle", velquor::kFormatTga, true, Tga(colour, true), {}},
        {"pcx_8bit", velquor::kFormatPcx, false, Pcx8(indexed), {}},
        {"pcx_24bit", velquor::kFormatPcx, false, Pcx24(colour), {}},
    };
    for (Input& input : inputs) {
        const char* extension = input.format == velquor::kFormatGif   ? ".gif"
                                : input.format == velquor::kFormatTga ? ".tga"
                                                                      : ".pcx";
        input.path = folder / (input.name + extension);
        // The temporary stream is flushed and closed at the end of this statement, before Pillow
        // opens the file.
        std::ofstream(input.path, std::ios::binary)
            .write(input.bytes.data(), static_cast<std::streamsize>(input.bytes.size()));
        // Prints each encoded size. The raw TGA, for example, is 18 + 4096 × 4096 × 3 = 50,331,666
        // bytes.
        std::printf("%-16s %10zu bytes  %s\n", input.name.c_str(), input.bytes.size(), input.path.c_str());
    }

    // Runs five timed decodes per file after the warm-up, before any benchmark here runs.
    const std::map<std::string, PillowTime> pillow = TimePillow(inputs, 5);
    for (const Input& input : inputs) {
        // Each benchmark keeps a pointer into inputs. The vector is not resized after this point
        // and outlives RunSpecifiedBenchmarks.
        benchmark::RegisterBenchmark(("velquor/" + input.name).c_str(), DecodeVelquor, &input)
            ->Unit(benchmark::kMillisecond);
        if (input.stbReads)
            benchmark::RegisterBenchmark(("stb_image/" + input.name).c_str(), DecodeStb, &input)
                ->Unit(benchmark::kMillisecond);
        // Python prints each path as it was passed, so the string form of input.path is the key.
        const auto found = pillow.find(input.path.string());
        if (found != pillow.end()) {
            // Measured by python3 above: Time is Pillow's elapsed time, and the
            // counter cpu_ms its processor time.
            const PillowTime time = found->second;
            // Reports a figure measured earlier: one iteration, with its manual time set to
            // Pillow's mean.
            benchmark::RegisterBenchmark(("pillow/" + input.name).c_str(),
                                         [time](benchmark::State& state) {
                                             for (auto _ : state) state.SetIterationTime(time.wall);
                                             state.counters["cpu_ms"] = time.cpu * 1000;
                                         })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The folder is removed only after every benchmark has run.
    fs::remove_all(folder);
    return 0;
}
