// BMP decoding against stb_image and a plain read of the file, and Render of a
// 4096 x 4096 picture into 3840 x 2160 against a plain nearest-neighbour loop.
// Pillow's figures come from pillow_bmp.py over the same files (README.md).
#include "picture_samples.h"

#include "core/image/bmp_decoder.h"
#include "core/image/draw_surface.h"
#include "core/image/image_loader.h"
#include "core/image/raster_image.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using velquor::CRasterImage;
using velquor::DrawSurface;

void BmpVelquor(benchmark::State& state, std::string path) {
    for (auto _ : state) {
        CRasterImage image;
        if (!image.LoadFromPath(path, velquor::kFormatBmp)) {
            state.SkipWithError(image.LastError());
            return;
        }
        benchmark::DoNotOptimize(image.PixelData());
    }
}

void BmpStb(benchmark::State& state, std::string path) {
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (!pixels) {
            state.SkipWithError(stbi_failure_reason());
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// Opens the file and reads it whole into a fresh buffer, or (with reuse)
// into one kept from read to read, as the picture core keeps its blocks:
// then no page of it is new, which on some machines costs more than the read.
void PlainRead(benchmark::State& state, std::string path, bool reuse) {
    std::unique_ptr<char[]> kept;
    std::size_t keptSize = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        fstat(fd, &info);
        std::unique_ptr<char[]> fresh;
        if (!reuse || keptSize != static_cast<std::size_t>(info.st_size)) {
            fresh.reset(new char[static_cast<std::size_t>(info.st_size)]);
            if (reuse) {
                kept = std::move(fresh);
                keptSize = static_cast<std::size_t>(info.st_size);
            }
        }
        char* buffer = reuse ? kept.get() : fresh.get();
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(info.st_size)) {
            const ssize_t got = ::read(fd, buffer + done, static_cast<std::size_t>(info.st_size) - done);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
    }
}

constexpr int kSurfaceWidth = 3840;
constexpr int kSurfaceHeight = 2160;

void Render(benchmark::State& state, std::string path) {
    CRasterImage image;
    if (!image.LoadFromPath(path, velquor::kFormatBmp)) {
        state.SkipWithError(image.LastError());
        return;
    }
    DrawSurface surface(kSurfaceWidth, kSurfaceHeight);
    for (auto _ : state) {
        image.Render(&surface, 0, 0, kSurfaceWidth, kSurfaceHeight);
        benchmark::ClobberMemory();
    }
}

// The plain loop Render is measured against: a 24-bit picture scaled by
// nearest neighbour through a column table into a 24-bit surface.
void PlainNearest(benchmark::State& state, std::string path) {
    CRasterImage image;
    if (!image.LoadFromPath(path, velquor::kFormatBmp) || image.BitsPerPixel() != 24) {
        state.SkipWithError("needs a 24-bit picture");
        return;
    }
    DrawSurface surface(kSurfaceWidth, kSurfaceHeight);
    for (auto _ : state) {
        std::vector<int> columns(kSurfaceWidth);
        for (int i = 0; i < kSurfaceWidth; ++i)
            columns[static_cast<std::size_t>(i)] =
                3 * static_cast<int>(static_cast<long long>(i) * image.Width() / kSurfaceWidth);
        for (int y = 0; y < kSurfaceHeight; ++y) {
            const int sy =
                image.Height() - 1 - static_cast<int>(static_cast<long long>(y) * image.Height() / kSurfaceHeight);
            const std::uint8_t* in = image.PixelData() + static_cast<std::ptrdiff_t>(sy) * image.rowStride;
            std::uint8_t* out = surface.RowAt(y);
            for (int i = 0; i < kSurfaceWidth; ++i, out += 3) {
                const std::uint8_t* p = in + columns[static_cast<std::size_t>(i)];
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            }
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto samples = velquor::bench::BmpSamples();
    for (const auto& sample : samples) {
        benchmark::RegisterBenchmark(("BmpDecode/velquor/" + sample.kind).c_str(), BmpVelquor, sample.path)
            ->Unit(benchmark::kMillisecond);
        if (sample.kind.rfind("rle", 0) != 0)  // stb_image reads no run-length bitmaps
            benchmark::RegisterBenchmark(("BmpDecode/stb_image/" + sample.kind).c_str(), BmpStb, sample.path)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BmpDecode/plain_read/" + sample.kind).c_str(), PlainRead, sample.path, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BmpDecode/plain_read_reuse/" + sample.kind).c_str(), PlainRead, sample.path,
                                     true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& sample : samples) {
        if (sample.kind == "rgb24" || sample.kind == "pal8") {
            benchmark::RegisterBenchmark(("Render/velquor/" + sample.kind).c_str(), Render, sample.path)
                ->Unit(benchmark::kMillisecond);
            if (sample.kind == "rgb24")
                benchmark::RegisterBenchmark("Render/plain_nearest/rgb24", PlainNearest, sample.path)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
