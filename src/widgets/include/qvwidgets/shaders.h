// qvwidgets/shaders.h - off-screen captures, the hue-rotation look and the
// grey look of pictures.
//
// QVRenderTexture is a render texture that captures the rectangle (x, y,
// width, height) of world points set by initBegin (default (0, 0)): a node
// drawn there in world coordinates lands in the texture, which is then read
// back with newImage().
//
// The hue look multiplies each texel's colour (as a row vector) by a 3x3
// matrix built from a hue angle in degrees (a rotation about the grey axis;
// hue 0 is the identity) and scales alpha by the node's opacity. The
// renderer has no shader programs, so QVShaderHueState recolours the
// sprite's picture on the CPU: the sprite shows a recoloured copy of its
// frame, made once per hue and kept (hue 0 shows the original frame). The
// matrix it reports is premultiplied by the displayed opacity, as a shader's
// uniform would be; the picture itself takes the opacity from the sprite's
// tint when drawn. The state recolours the frame the sprite showed when the
// state was made (a later picture change needs a new state). QVShader keeps the two hue program records
// (HUE_KEY, HUE_KEY_NOMVP) and the GLSL text for a renderer that has programs.
// Reading a picture back needs a renderer; without one the state only keeps
// its numbers.
//
//   QVShaderHueState* hue = QVShaderHueState::create(sprite, QVShader::getInstance()->getProgram(QVShader::HUE_KEY));
//   hue->setHue(120);   // red shows green; the sprite keeps it: qvSprite->setHueState(hue)
//
// Dependencies: engine (render texture, sprite, texture, image). Main thread only.
#pragma once

#include <array>   // Required for: the 3x3 matrix
#include <map>     // Required for: recoloured frames per hue, programs by key
#include <string>  // Required for: program keys, uniform names
#include <vector>  // Required for: source pixels

#include "engine/image.h"           // Required for: hx::Image (grey look)
#include "engine/ref.h"             // Required for: hx::Ref, hx::RefPtr
#include "engine/render_texture.h"  // Required for: hx::RenderTexture (the base)
#include "engine/sprite.h"          // Required for: hx::Sprite (the coloured node)

// [SECTION] Render texture

class QVRenderTexture : public hx::RenderTexture {
public:
    static QVRenderTexture* create(int width, int height);  // autoreleased; RGBA8, no depth; null when the engine cannot make the target (also sizes below 1)
    void initBegin(float x, float y);              // world point (x, y) lands on the texture's bottom-left corner
    int getRenderWidth() const { return width_; }  // points; 0 until created
    int getRenderHeight() const { return height_; }
    hx::Vec2 getBeginPoint() const { return {beginX_, beginY_}; }  // (-1, -1) until set

protected:
    QVRenderTexture() = default;

private:
    int width_ = 0, height_ = 0;
    float beginX_ = -1, beginY_ = -1;
};

// [SECTION] Hue programs

struct QVShaderProgram {
    std::string key;  // its name in the program registry
    bool mvp = true;  // vertices go through the model-view-projection transform
};

class QVShader : public hx::Ref {
public:
    static constexpr const char* HUE_KEY = "HUE_MVP_QV_SHADER";
    static constexpr const char* HUE_KEY_NOMVP = "HUE_NO_MVP_QV_SHADER";

    static QVShader* getInstance();  // made (and loadShaders run) on first use; lives until exit
    void loadShaders();              // registers the two hue programs
    const QVShaderProgram* getProgram(const std::string& key) const;  // null when not registered
    static const char* getHueFragmentSource();  // GLSL: rgb = u_hue * texel.rgb, a = texel.a * u_alpha

private:
    QVShader() = default;
    std::map<std::string, QVShaderProgram> programs_;
};

// [SECTION] Hue state

class QVShaderHueState : public hx::Ref {
public:
    static QVShaderHueState* create(hx::Sprite* node, const QVShaderProgram* program);  // autoreleased; null for a null node or program; node not owned: keep the state no longer than the node

    void setHue(float degrees);  // stores it and updateColorMatrix()
    float getHue() const { return hue_; }
    float getAlpha() const;    // the node's displayed opacity / 255
    void updateColorMatrix();  // rebuilds the matrix (x getAlpha()) and hands it on through hueUniformCallback
    void updateAlpha();        // u_alpha := getAlpha()
    void updateColor();        // updateColorMatrix(), then updateAlpha()
    void hueUniformCallback(const QVShaderProgram& program, const std::string& uniform);  // "u_hue": the node shows its frame recoloured for the current hue
    const std::array<float, 9>& getColorMatrix() const { return matrix_; }  // row by row, premultiplied by getAlpha()
    float getUniformAlpha() const { return uAlpha_; }

    static std::array<float, 9> hueMatrix(float degrees);  // the rotation alone, row by row
    static void applyMatrix(const std::array<float, 9>& m, uint8_t* rgba, size_t pixelCount);  // colour row vector x m, rounded and clamped; alpha kept

private:
    QVShaderHueState(hx::Sprite* node, const QVShaderProgram& program);
    hx::SpriteFrame* frameForHue();  // null when the source cannot be read
    bool readSource();

    std::array<float, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    hx::Sprite* node_;
    float hue_ = 0;
    float uAlpha_ = 1;
    QVShaderProgram program_;
    hx::RefPtr<hx::SpriteFrame> source_;  // the frame the node showed when the state was made
    std::vector<uint8_t> sourcePixels_;   // its stored rectangle, RGBA rows top first
    int sourceW_ = 0, sourceH_ = 0;
    std::map<float, hx::RefPtr<hx::SpriteFrame>> recoloured_;  // by hue
};

// [SECTION] Grey look

void qv_shaderGreyPixels(uint8_t* rgba, size_t pixelCount);  // R = G = B = (R + 6G + 3B) / 10 (truncated); alpha kept
void qv_shaderGreyImage(hx::Image& image);                   // the same over a whole image
