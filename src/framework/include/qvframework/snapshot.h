// qvframework/snapshot.h - copies of what is on screen, as images, textures, sprites or files
//
// A snapshot reads the frame back from the renderer: the view's frame size in
// pixels (width and height truncated), 8-bit RGBA, straight alpha, rows top
// first. The half-size one is (width / 2) x (height / 2), rounded down (an odd
// last row or column is dropped), each channel the rounded mean of its 2x2
// block: (a + b + c + d + 2) / 4. Dialogs show the half-size snapshot of the
// screen below as their background; a snapshot taken while a scene change is
// pending shows the old scene (the running scene is drawn again before the
// read, since a frame already shown in a window cannot be read back).
//
// Files go into the save directory (qv_fileGetSaveDir) under the local time
// and the size: "2026-03-05_07-08-09_042_640x360.png" (or ".jpg").
//
// The second flag of the qv_snapShoot* calls has no effect. Without a
// renderer (no display) every call logs and returns null or "".
// Dependencies: engine (director, renderer, image, texture, sprite), qvcore
// (files, clock, logging), geometry (qv_vsWidth). Main thread only.
//
//   hx::Texture2D* below = qv_snapShootTexture(true, false);   // a dialog's background
//   std::string file = qv_snapShootAndSavePng(false, false);
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <string>   // Required for: std::string (file names)
#include <vector>   // Required for: std::vector (pixel buffers)

#include "qvcore/log.h"  // Required for: QVDateTime (file names)

namespace hx {
class Image;
class Sprite;
class Texture2D;
}  // namespace hx

// [SECTION] Snapshots (autoreleased; null without a renderer or when the read fails)
hx::Image* qv_snapShootImage(bool half, bool unused = false);  // the current frame; half: half size, 2x2 rounded means
hx::Texture2D* qv_snapShootTexture(bool half, bool unused = false);  // a texture made from qv_snapShootImage(half)
hx::Sprite* qv_snapShootSprite(bool half);  // a sprite of that texture scaled to the visible width, at the centre of the visible screen

// [SECTION] Files in the save directory (return the full path written, "" on failure)
std::string qv_snapShootAndSaveJpg(bool half, bool unused = false);  // JPEG (no alpha), named after the local time and the size
std::string qv_snapShootAndSavePng(bool half, bool unused = false);  // PNG with its alpha channel, named the same way

// [SECTION] The pieces (pure; for tests and tools)
std::vector<uint8_t> qv_snapHalve(const uint8_t* rgba, int width, int height);  // (width/2) x (height/2) RGBA of rounded 2x2 means; empty for a null buffer or a side below 2
std::string qv_snapFileName(const QVDateTime& t, int width, int height, const char* extension);  // "YYYY-MM-DD_hh-mm-ss_mmm_WxH." + extension ("png" or "jpg")
