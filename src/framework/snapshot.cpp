// Snapshots: the frame read back, halved, wrapped, saved.
#include "qvframework/snapshot.h"

#include <algorithm>  // Required for: std::min, std::copy_n

#include "engine/director.h"       // Required for: hx::Director (view, renderer, running scene)
#include "engine/image.h"          // Required for: hx::Image
#include "engine/renderer.h"       // Required for: hx::Renderer::readPixels
#include "engine/scene.h"          // Required for: hx::Scene::visit (the redraw)
#include "engine/sprite.h"         // Required for: hx::Sprite
#include "engine/texture.h"        // Required for: hx::Texture2D
#include "qvcore/files.h"          // Required for: qv_fileGetSavePath
#include "qvcore/text.h"           // Required for: qv_gbkToUtf8 (the path for the engine)
#include "qvframework/geometry.h"  // Required for: qv_vsWidth, qv_vsAt

namespace {

// Draws the running scene again and reads the w x h frame (rows top first);
// the part of w x h that the renderer's output does not cover stays 0.
bool readFrame(int w, int h, std::vector<uint8_t>& out) {
    hx::Director& d = hx::Director::instance();
    hx::Renderer* r = d.getRenderer();
    if (!r) return false;
    hx::Renderer::setCurrent(r);
    if (hx::Scene* running = d.getRunningScene()) {  // a frame shown in a window cannot be read back
        r->beginFrame({0, 0, 0, 255});
        running->visit(*r, hx::AffineTransform::identity(), false);
    }
    std::vector<uint8_t> px;
    int rw = 0, rh = 0;
    if (!r->readPixels(px, rw, rh)) return false;
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    const int cw = std::min(w, rw), ch = std::min(h, rh);
    for (int y = 0; y < ch; ++y)
        std::copy_n(&px[static_cast<size_t>(y) * static_cast<size_t>(rw) * 4], static_cast<size_t>(cw) * 4,
                    &out[static_cast<size_t>(y) * static_cast<size_t>(w) * 4]);
    return true;
}

std::string saveSnapshot(bool half, const char* extension) {
    hx::Image* image = qv_snapShootImage(half);
    if (!image) return "";
    const std::string path =
        qv_fileGetSavePath(qv_snapFileName(qv_timeGetLocal(false), image->width(), image->height(), extension));
    if (!image->saveToFile(qv_gbkToUtf8(path), false)) {
        __QVLOG(__FILE__, __LINE__)("snapshot: cannot write %s", path.c_str());
        return "";
    }
    return path;
}

}  // namespace

std::vector<uint8_t> qv_snapHalve(const uint8_t* rgba, int width, int height) {
    if (!rgba || width < 2 || height < 2) return {};
    const int w2 = width / 2, h2 = height / 2;
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> out(static_cast<size_t>(w2) * static_cast<size_t>(h2) * 4);
    for (int y = 0; y < h2; ++y) {
        const uint8_t* row0 = rgba + static_cast<size_t>(2 * y) * stride;
        const uint8_t* row1 = row0 + stride;
        uint8_t* dst = &out[static_cast<size_t>(y) * static_cast<size_t>(w2) * 4];
        for (int x = 0; x < w2; ++x) {
            const size_t i = static_cast<size_t>(2 * x) * 4;
            for (size_t c = 0; c < 4; ++c) {
                const int sum = row0[i + c] + row0[i + 4 + c] + row1[i + c] + row1[i + 4 + c];
                dst[static_cast<size_t>(x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

std::string qv_snapFileName(const QVDateTime& t, int width, int height, const char* extension) {
    return qv_format("%04d-%02d-%02d_%02d-%02d-%02d_%03d_%dx%d.%s", t.year, t.month, t.day, t.hour, t.minute, t.second,
                     t.millisecond, width, height, extension ? extension : "png");
}

hx::Image* qv_snapShootImage(bool half, bool) {
    const hx::Size frame = hx::Director::instance().getView().frameSize();
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    std::vector<uint8_t> px;
    if (w < 1 || h < 1 || !readFrame(w, h, px)) {
        __QVLOG(__FILE__, __LINE__)("snapshot: the frame cannot be read (no renderer?)");
        return nullptr;
    }
    if (half) px = qv_snapHalve(px.data(), w, h);
    hx::Image* image = hx::Image::create();
    if (!image->loadFromRGBA(px.data(), half ? w / 2 : w, half ? h / 2 : h)) {
        __QVLOG(__FILE__, __LINE__)("snapshot: a %dx%d frame gives no image", w, h);
        return nullptr;
    }
    return image;
}

hx::Texture2D* qv_snapShootTexture(bool half, bool) {
    hx::Image* image = qv_snapShootImage(half);
    return image ? hx::Texture2D::createWithRGBA(image->pixels(), image->width(), image->height()) : nullptr;
}

hx::Sprite* qv_snapShootSprite(bool half) {
    hx::Texture2D* texture = qv_snapShootTexture(half);
    hx::Sprite* sprite = texture ? hx::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    sprite->setScale(qv_vsWidth() / static_cast<float>(texture->pixelsWide()));
    sprite->setPosition(qv_vsAt(0.5f, 0.5f));
    return sprite;
}

std::string qv_snapShootAndSaveJpg(bool half, bool) { return saveSnapshot(half, "jpg"); }
std::string qv_snapShootAndSavePng(bool half, bool) { return saveSnapshot(half, "png"); }
