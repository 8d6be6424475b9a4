// golden.cpp - comparing pictures with their references, recording them, and
// leaving the picture and the difference of a failure next to the build.
#include "golden.h"

#include <algorithm>   // Required for: std::max, std::min
#include <cstdio>      // Required for: std::fprintf (what recording wrote)
#include <cstdlib>     // Required for: std::getenv
#include <cstring>     // Required for: std::strcmp
#include <filesystem>  // Required for: the folders of NAME, removing a pass's old pictures
#include <fstream>     // Required for: reading NAME.ignore
#include <sstream>     // Required for: the message, the lines of NAME.ignore
#include <vector>

#include "engine/harness.h"  // Required for: shotMatches
#include "engine/image.h"    // Required for: PNG load and save

namespace golden {

namespace {

namespace fs = std::filesystem;

const char* const kRecordHint = "re-record the references after an intended change with ./dev.sh golden";

// A name may hold '/', so the picture can lie in a subfolder that must exist before anything is
// written there.
std::string actualPath(const std::string& name) { return diffDir() + "/" + name + ".actual.png"; }
std::string differencePath(const std::string& name) { return diffDir() + "/" + name + ".diff.png"; }

// Starts at byte 3, the alpha of the first RGBA pixel, and steps a pixel at a time; the first
// value below 255 settles it.
bool opaque(const hx::Image& image) {
    const uint8_t* p = image.pixels();
    for (size_t i = 3; i < image.dataSize(); i += 4)
        if (p[i] != 255) return false;
    return true;
}

// Writes `image` as PNG at `path`, making its folder; an opaque picture is
// stored without its alpha channel, which keeps the file a quarter smaller.
bool save(const hx::Image& image, const std::string& path) {
    // An error in making the folder is not reported here; the caller learns of trouble from the
    // result of the save.
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    return image.saveToFile(path, opaque(image));
}

// The areas of NAME.ignore (none without the file); false with `error` for a line that is not "X Y W H why".
bool ignoredAreas(const std::string& name, std::vector<Area>& areas, std::string& error) {
    const std::string path = std::string(HEXPOP_GOLDEN_DIR) + "/" + name + ".ignore";
    std::ifstream in(path);
    std::string line;
    // Counts blank and '#' lines too, so the number in the error message is the one an editor
    // shows.
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        Area r;
        // Only the four numbers are parsed, so the reason after them is free text: "10 20 30 40
        // clock" gives x 10, y 20, w 30, h 40. X and Y may be negative, as compare clips the area
        // to the picture.
        if (!(std::istringstream(line) >> r.x >> r.y >> r.w >> r.h) || r.w <= 0 || r.h <= 0) {
            error = path + ":" + std::to_string(n) + ": wants X Y W H (pixels, W and H above 0), not '" + line + "'";
            return false;
        }
        areas.push_back(r);
    }
    return true;
}

// Removing a file that is not there is no error, and the error_code overload keeps other failures
// from throwing, so this can run whether or not an earlier run failed.
void removeLeftovers(const std::string& name) {
    std::error_code ignored;
    fs::remove(actualPath(name), ignored);
    fs::remove(differencePath(name), ignored);
}

::testing::AssertionResult record(const std::string& name, const hx::Image& actual, const char* why) {
    // Pictures left by an earlier failure would describe a reference that is about to be replaced.
    removeLeftovers(name);
    if (!save(actual, referencePath(name)))
        return ::testing::AssertionFailure() << name << ": cannot write the reference " << referencePath(name);
    std::fprintf(stderr, "golden: recorded %s (%s)\n", referencePath(name).c_str(), why);
    return ::testing::AssertionSuccess();
}

// The failure's message; writes the picture it got and, for equal sizes, the difference image.
::testing::AssertionResult fail(const std::string& name, const hx::Image& reference, const hx::Image& actual,
                                const Difference& d, const hx::Image& image) {
    std::ostringstream out;
    out << name << " differs from its reference " << referencePath(name) << ": ";
    if (!d.sameSize)
        out << "the picture is " << actual.width() << "x" << actual.height() << ", the reference " << reference.width()
            << "x" << reference.height();
    else
        out << d.changed << " pixels differ, mean difference " << d.mean << " (allowed " << kTolerance.mean
            << "), largest " << d.max << " (allowed " << kTolerance.max << ")";
    out << "\n  picture: " << (save(actual, actualPath(name)) ? actualPath(name) : "(cannot be written)");
    // The difference image stays empty when the sizes differ, because compare returns before
    // filling it.
    if (!image.empty())
        out << "\n  difference: " << (save(image, differencePath(name)) ? differencePath(name) : "(cannot be written)");
    out << "\n  " << kRecordHint;
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace

// Only the exact value "record" turns recording on; with the variable unset or set to anything
// else the pictures are just compared.
bool recording() {
    const char* mode = std::getenv("HEXPOP_GOLDEN");
    return mode && std::strcmp(mode, "record") == 0;
}

std::string referencePath(const std::string& name) { return std::string(HEXPOP_GOLDEN_DIR) + "/" + name + ".png"; }

std::string diffDir() { return HEXPOP_GOLDEN_DIFF_DIR; }

// Works in two passes: first the ignored areas become a mask with one flag per pixel, then each
// pixel is judged by its largest channel difference. With 100 pixels of which one is off by 3 in
// red and 7 in green, changed is 1, max 7 and mean 0.07.
Difference compare(const hx::Image& reference, const hx::Image& actual, const std::vector<Area>& ignored, hx::Image* image) {
    Difference d;
    // An empty reference counts as a size mismatch, so the mean below is not divided by zero
    // pixels.
    d.sameSize = reference.width() == actual.width() && reference.height() == actual.height() && !reference.empty();
    if (!d.sameSize) return d;
    const int w = reference.width();
    std::vector<bool> skip(reference.dataSize() / 4, false);
    // Clipped to the picture: an area with x -5 and w 10 marks columns 0 to 4. Areas may overlap,
    // since marking a pixel twice changes nothing.
    for (const Area& r : ignored)
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, reference.height()); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w); ++x) skip[size_t(y) * w + x] = true;
    const uint8_t* a = reference.pixels();
    const uint8_t* b = actual.pixels();
    std::vector<uint8_t> out(image ? reference.dataSize() : 0);
    double sum = 0;
    for (size_t i = 0; i < reference.dataSize(); i += 4) {
        int px = 0;
        // A masked pixel ends the loop at once and keeps px at 0, so it adds nothing to sum, max
        // or changed.
        for (size_t c = 0; c < 4 && !skip[i / 4]; ++c) px = std::max(px, std::abs(int(a[i + c]) - int(b[i + c])));
        sum += px;
        d.max = std::max(d.max, px);
        d.changed += px > 0;
        if (!image) continue;
        // The sum of three channels over 12 is a quarter of their average, at most 63. Changed
        // pixels start at red 161 and so stand out from it even when they differ by 1.
        const int grey = (a[i] + a[i + 1] + a[i + 2]) / 12;  // a dimmed reference to find one's way
        out[i] = static_cast<uint8_t>(px ? std::min(255, 160 + px) : grey);
        out[i + 1] = static_cast<uint8_t>(px ? 0 : grey);
        out[i + 2] = static_cast<uint8_t>(px ? 0 : skip[i / 4] ? 96 + grey : grey);  // left out: blue
        out[i + 3] = 255;
    }
    // Divides by all pixels, masked ones included, so a large ignored area lowers the mean.
    d.mean = sum / double(reference.dataSize() / 4);
    if (image) image->loadFromRGBA(out.data(), reference.width(), reference.height());
    return d;
}

::testing::AssertionResult matches(const std::string& name, const hx::Image& actual) {
    // The name becomes part of paths that are read, written and deleted; ".." could lead those out
    // of the reference and difference folders.
    if (name.empty() || name.find("..") != std::string::npos)
        return ::testing::AssertionFailure() << "'" << name << "' is no reference name (letters, '/', no '..')";
    if (actual.empty()) return ::testing::AssertionFailure() << name << ": there is no picture to compare";
    hx::Image reference;
    // A missing reference is created only while recording. Otherwise it is a failure, so a
    // misspelt name cannot pass by making its own reference.
    if (!fs::exists(referencePath(name))) {
        if (recording()) return record(name, actual, "new");
        return ::testing::AssertionFailure() << name << ": no reference picture " << referencePath(name) << "\n  " << kRecordHint;
    }
    if (!reference.loadFromFile(referencePath(name))) {
        if (recording()) return record(name, actual, "the old one could not be read");
        return ::testing::AssertionFailure()
               << name << ": the reference " << referencePath(name) << " cannot be read as a picture\n  " << kRecordHint;
    }
    std::vector<Area> ignored;
    std::string error;
    // A malformed ignore line fails the check even while recording, before the existing reference
    // can be overwritten.
    if (!ignoredAreas(name, ignored, error)) return ::testing::AssertionFailure() << name << ": " << error;
    hx::Image image;
    const Difference d = compare(reference, actual, ignored, &image);
    // Recording ignores the tolerance: one changed pixel outside the ignored areas rewrites the
    // reference, so small drifts do not pile up against an old one. Changes only inside those
    // areas leave the file as it is.
    if (recording() && (!d.sameSize || d.changed > 0)) return record(name, actual, "changed");
    // While recording, this point is reached only when nothing outside the ignored areas changed.
    // Otherwise both limits must hold: the mean catches a slight change spread widely, the maximum
    // a strong one in a few pixels.
    if (recording() || (d.sameSize && d.mean <= kTolerance.mean && d.max <= kTolerance.max)) {
        removeLeftovers(name);
        return ::testing::AssertionSuccess();
    }
    return fail(name, reference, actual, d, image);
}

::testing::AssertionResult fileMatches(const std::string& name, const std::string& path) {
    hx::Image actual;
    if (!actual.loadFromFile(path))
        return ::testing::AssertionFailure() << name << ": cannot read the picture " << path;
    return matches(name, actual);
}

::testing::AssertionResult shotMatches(hx::Harness& harness, const std::string& name) {
    // The shot goes straight to the path where a failure's picture belongs. A match deletes it
    // again, while a missing or unreadable reference leaves it there to look at.
    const std::string path = actualPath(name);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    if (!harness.shot(path)) return ::testing::AssertionFailure() << name << ": the harness took no picture";
    return fileMatches(name, path);
}

}  // namespace golden
