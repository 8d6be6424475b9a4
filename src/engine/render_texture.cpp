#include "engine/render_texture.h"

#include <SDL.h>  // Required for: SDL_RenderClear (filling the target)

#include <cstdint>  // Required for: uint8_t
#include <vector>   // Required for: std::vector (read-back pixels)

#include "engine/image.h"     // Required for: Image (read-back and saving)
#include "engine/renderer.h"  // Required for: Renderer (targets and read-back)
#include "engine/sprite.h"    // Required for: Sprite (the child that shows the texture)
#include "engine_log.h"

namespace hx {

RenderTexture::RenderTexture() { anchor_ = {0.5f, 0.5f}; }

RenderTexture::~RenderTexture() {
    if (begun_ && begunOn_ && Renderer::current() == begunOn_) begunOn_->popTarget();
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    return autoreleased(rt, rt->initWithSize(width, height));
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width < 1 || height < 1) {
        engineLog("a render texture needs a size of at least 1x1, not %dx%d", width, height);
        return false;
    }
    texture_ = Texture2D::createTarget(width, height);
    if (!texture_) return false;  // createTarget said why
    // The renderer stores a target's rows top first (texture row 0 is the top
    // of the picture), which is how a sprite reads a texture: no flip needed.
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    setContentSize(texture_->getContentSize());
    sprite_->setPosition({width * 0.5f, height * 0.5f});
    addChild(sprite_.get());
    return true;
}

bool RenderTexture::canDraw() const { return Renderer::current() && texture_ && texture_->sdl(); }

void RenderTexture::begin() {
    if (begun_ || !canDraw()) return;
    begunOn_ = Renderer::current();
    begunOn_->pushTarget(texture_.get());
    begun_ = true;
}

void RenderTexture::beginWithClear(Color4B color) {
    begin();
    if (begun_) clear(color);
}

void RenderTexture::end() {
    if (!begun_) return;
    begun_ = false;
    markChanged();  // whatever shows the texture shows new pixels
    if (begunOn_ && Renderer::current() == begunOn_) begunOn_->popTarget();
    begunOn_ = nullptr;
}

void RenderTexture::clear(Color4B color) {
    if (!canDraw()) return;
    const bool wasBegun = begun_;
    begin();
    SDL_Renderer* sdl = Renderer::current()->sdl();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl);  // the whole target, whatever the clip
    markChanged();
    if (!wasBegun) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node || !begun_ || Renderer::current() != begunOn_) return;
    AffineTransform parentWorld = node->getParent() ? node->getParent()->nodeToWorldTransform() : AffineTransform{};
    const AffineTransform shift{1, 0, 0, 1, -captureOrigin_.x, -captureOrigin_.y};
    node->visit(*begunOn_, parentWorld.concat(shift), false);
}

Image* RenderTexture::newImage() {
    if (!canDraw()) return nullptr;
    const bool wasBegun = begun_;
    begin();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const bool ok = Renderer::current()->readPixels(rgba, w, h);
    if (!wasBegun) end();
    if (!ok || w != pixelsWide() || h != pixelsHigh()) {
        engineLog("cannot read the %dx%d render texture back: %s", pixelsWide(), pixelsHigh(), SDL_GetError());
        return nullptr;
    }
    Image* image = Image::create();
    if (!image->loadFromRGBA(rgba.data(), w, h)) return nullptr;
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool isToRGB) {
    Image* image = newImage();
    return image && image->saveToFile(path, isToRGB);
}

}  // namespace hx
