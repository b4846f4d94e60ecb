#pragma once
// Batches interface quads (shapes, glyphs, shine bands) into as few draw calls as clipping and
// shader changes allow. Each kind of quad has its own build of one shader (plain rectangles,
// glyphs, rounded shapes, shine bands, icons, pictures): software renderers run every branch of
// a shader for every pixel, so the panels that cover most of the screen get straight-line code.

#include <optional>
#include <string>
#include <vector>

#include "platform/render/gl/gl_api.hpp"
#include "platform/render/gl/shader.hpp"
#include "platform/render/gl/sprites.hpp"
#include "platform/ui/layout.hpp"

namespace zb::gl {

struct QuadStyle {
    SpriteShape shape = SpriteShape::Rect;
    int variant = 0;
    float fill = 1;          // share drawn, left to right
    bool silhouette = false;  // the shape's outline in the quad colour only (outline effects)
};

class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    bool init(const GlApi& gl, std::string& error);
    void release();

    void begin(int width, int height, float uiScale, GLuint atlas);
    void setClip(const std::optional<Rect>& clip);  // screen pixels; flushes when it changes
    void shape(const Rect& r, Color color, const QuadStyle& style);
    void glyph(const Rect& r, float u0, float v0, float u1, float v1, Color color);
    // A light band over `r`, masked by the shape drawn there.
    void shine(const Rect& r, Color color, float phase, float width, SpriteShape mask);
    void flush();
    void end();
    // Around drawing of another kind (3D models on the interface): pause flushes what is
    // queued, resume sets the interface's GL state again, clip included.
    void pause() { flush(); }
    void resume();

    int quads() const { return quads_; }
    int batches() const { return batches_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t rgba[4];
        float w, h;
        float kind, a, b, c;
    };
    void push(const Rect& r, float u0, float v0, float u1, float v1, Color color, float kind,
              float a, float b, float c, int program, float fullWidth);
    void use(int program);

    const GlApi* gl_ = nullptr;
    Shader shaders_[15];  // one a Program (ui_batch.cpp)
    int current_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::optional<Rect> clip_;
    int width_ = 1, height_ = 1;
    GLuint atlas_ = 0;
    int quads_ = 0, batches_ = 0;
};

}  // namespace zb::gl
