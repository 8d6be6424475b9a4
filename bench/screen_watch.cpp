// hexpop-screen-watch: when a program's first picture appears on an X screen
// and when it is complete, for bench/peers.sh.
//
//   hexpop-screen-watch FRAMEBUFFER EMPTY START SECONDS
//
// FRAMEBUFFER is the screen Xvfb keeps as an XWD file (Xvfb -fbdir DIR: DIR/Xvfb_screen0),
// EMPTY a copy of it taken before the program started, START the program's
// start (seconds since the epoch, as `date +%s.%N` prints them). For SECONDS
// from START it samples the screen every 20 ms (every 4th pixel of every 4th
// row; a pixel differs when a channel differs by more than 24) and then prints
//
//   first=T complete=T samples=N window=F animation=F
//
// first: the first sample that differs from the empty screen. complete: the
// picture stops changing except for animation: from there on, no 0.1 s
// changes the picture more than the steady animation of the last 2 seconds
// does, give or take 2 % of the picture's area (window: the share of the
// screen in which the last picture differs from the empty one; animation: the
// most of the screen a 0.1 s changed in those 2 seconds). Times in seconds
// from START, -1 when never.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

constexpr int kStride = 4;             // pixels and rows between samples
constexpr int kThreshold = 24;         // a channel difference that counts
constexpr double kIntervalS = 0.02;    // between samples
constexpr double kLagS = 0.1;          // changes are measured over this time, so slow fades count
constexpr double kSteadyS = 2;         // the last seconds, whose changes are the steady animation
constexpr double kMarginShare = 0.02;  // of the picture's area, beyond the steady animation

using Picture = std::vector<uint8_t>;  // the sampled pixels, 3 bytes each

// The XWD header fields this needs (32-bit big-endian words). Only
// 32 bits per pixel, as Xvfb keeps a 24-bit screen.
struct Layout {
    size_t pixels = 0;  // offset of the first pixel
    int width = 0, height = 0, rowBytes = 0;
};

uint32_t word(const uint8_t* p, int index) {
    p += index * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool readLayout(const uint8_t* data, size_t size, Layout& out) {
    if (size < 100) return false;
    const uint32_t headerSize = word(data, 0), bitsPerPixel = word(data, 11), colours = word(data, 19);
    out = {headerSize + size_t{colours} * 12, static_cast<int>(word(data, 4)), static_cast<int>(word(data, 5)),
           static_cast<int>(word(data, 12))};
    return bitsPerPixel == 32 && out.pixels + size_t(out.rowBytes) * out.height <= size;
}

Picture sample(const uint8_t* data, const Layout& l) {
    Picture p;
    p.reserve(size_t(l.width / kStride + 1) * (l.height / kStride + 1) * 3);
    for (int y = 0; y < l.height; y += kStride) {
        const uint8_t* row = data + l.pixels + size_t(y) * l.rowBytes;
        for (int x = 0; x < l.width; x += kStride) p.insert(p.end(), row + x * 4, row + x * 4 + 3);
    }
    return p;
}

// The share of the sampled pixels in which a and b differ.
double differing(const Picture& a, const Picture& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kThreshold) {
                ++n;
                break;
            }
    return a.empty() ? 0 : double(n) / double(a.size() / 3);
}

double nowEpoch() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

struct Sample {
    double t;
    Picture picture;
};

// The report line from the samples (in time order) and the empty screen.
void report(const std::vector<Sample>& samples, const Picture& empty) {
    double first = -1, complete = -1, window = 0, animation = 0;
    for (const Sample& s : samples)
        if (differing(s.picture, empty) > 0) {
            first = s.t;
            break;
        }
    const size_t lag = static_cast<size_t>(kLagS / kIntervalS + 0.5);
    if (first >= 0 && samples.size() > lag) {
        const Sample& last = samples.back();
        window = differing(last.picture, empty);
        std::vector<double> change(samples.size(), 0);  // against the sample kLagS earlier
        for (size_t i = lag; i < samples.size(); ++i)
            change[i] = differing(samples[i].picture, samples[i - lag].picture);
        for (size_t i = lag; i < samples.size(); ++i)
            if (samples[i].t >= last.t - kSteadyS) animation = std::max(animation, change[i]);
        const double allowed = animation + kMarginShare * window;
        size_t i = samples.size();
        while (i > lag && change[i - 1] <= allowed) --i;
        complete = samples[i - lag].t;  // the picture as it stays: the earlier end of the last big change
    }
    std::printf("first=%.3f complete=%.3f samples=%zu window=%.3f animation=%.3f\n", first, complete, samples.size(),
                window, animation);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: hexpop-screen-watch FRAMEBUFFER EMPTY START SECONDS\n");
        return 2;
    }
    const double start = std::atof(argv[3]), seconds = std::atof(argv[4]);
    const int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return std::perror(argv[1]), 1;
    const size_t size = size_t(st.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return std::perror(argv[1]), 1;
    const auto* screen = static_cast<const uint8_t*>(mapped);
    std::ifstream emptyFile(argv[2], std::ios::binary);
    const std::vector<uint8_t> emptyBytes{std::istreambuf_iterator<char>(emptyFile), {}};
    Layout layout, emptyLayout;
    if (!readLayout(screen, size, layout) || !readLayout(emptyBytes.data(), emptyBytes.size(), emptyLayout) ||
        emptyLayout.pixels != layout.pixels || emptyBytes.size() != size) {
        std::fprintf(stderr, "hexpop-screen-watch: %s and %s are not the same 32-bit XWD screen\n", argv[1], argv[2]);
        return 1;
    }
    const Picture empty = sample(emptyBytes.data(), layout);
    std::vector<Sample> samples;
    for (double t = nowEpoch() - start; t < seconds; t = nowEpoch() - start) {
        samples.push_back({t, sample(screen, layout)});
        std::this_thread::sleep_for(std::chrono::duration<double>(kIntervalS));
    }
    report(samples, empty);
    munmap(mapped, size);
    close(fd);
    return 0;
}
