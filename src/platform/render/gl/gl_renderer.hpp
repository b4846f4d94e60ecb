#pragma once
// The renderer of windowed runs: each frame's render phase draws the scene from the active
// Camera (sky, lit meshes, fog, particles) and the interface over it into the window's back
// buffer; the window presents it. Headless runs have no renderer at all.
//
// Below full scale the scene is drawn into an offscreen target of that share of the window's
// size and stretched over the window (linear filtering); the interface is always drawn at the
// window's own resolution on top. The scale is fixed, or follows the frames' cost
// (RenderScaleController), and each change is logged, at most one line every few seconds.
//
//   auto renderer = GlRenderer::create(engine, ui, SDL_GL_GetProcAddress, false, error);
//   renderer->setDrawableSize(1280, 720);
//
// It needs the window's OpenGL context current for its whole life, and removes itself from the
// engine when destroyed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/system.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/render_scale.hpp"

namespace zb {

class UiSystem;

namespace gl {
struct GlApi;
struct RenderStats;
}

using GlProcLoader = void* (*)(const char* name);

class GlRenderer : public System {
public:
    // Loads OpenGL through `loader` (an ES 3.0 context when `es`), builds the shaders and the
    // glyph atlas. Null with the reason on failure. A missing font only costs the texts.
    static std::unique_ptr<GlRenderer> create(Engine& engine, UiSystem& ui, GlProcLoader loader,
                                              bool es, std::string& error);
    ~GlRenderer() override;

    void setDrawableSize(int width, int height);
    int width() const;
    int height() const;

    // The scene's share of the window's resolution: `fixed` (0.5 to 1), or with nullopt the
    // automatic scale, judged against `budget` seconds a frame. Full scale, fixed, at first.
    void setSceneScale(std::optional<float> fixed, double budget);
    float sceneScale() const;
    // What the last frame cost in seconds (the slower of building it and the renderer drawing
    // it, waits left out), for the automatic scale; ignored when the scale is fixed.
    void frameCost(double seconds);

    void render(Engine& engine) override;
    // With it on, a frame whose signature (frame_signature.hpp) matches the picture last drawn
    // is not drawn, and drewLastFrame() tells the window to leave the screen as it is. Nor is
    // the frame in which a background load activates its scene: that frame has run every
    // create, enable and start step of the new scene, and its first picture (uploads and all)
    // waits for the next frame, so the two costs fall in two frames rather than one long one.
    void setSkipUnchanged(bool on);
    bool drewLastFrame() const;
    // The window lost its picture (uncovered, moved to another display): draw the next frame.
    void invalidate();
    // After each present: keeps at most two frames queued, so a driver that draws behind the
    // game (software rendering, no vsync) never piles up frames and then stalls for them all.
    void framePresented();
    void finish();  // waits until everything drawn so far is done
    // Draws the current state again (no frame step) and reads it back: RGBA rows, top first.
    std::vector<uint8_t> capture();
    // capture() written as a PNG; an error text, empty on success.
    std::string screenshot(const std::filesystem::path& file);

    // How shadows that follow the ground find it (blob_shadow.hpp); the program's physics.
    void setGroundProbe(GroundProbe probe);

    const gl::RenderStats& stats() const;
    std::string describe() const;  // OpenGL version and renderer
    const gl::GlApi& api() const;

private:
    struct Impl;
    GlRenderer(Engine& engine, std::unique_ptr<Impl> impl);
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zb
