#include "platform/render/gl/gl_renderer.hpp"

#include <stb_image_write.h>

#include <deque>
#include <optional>

#include "platform/engine/log.hpp"
#include "platform/render/gl/font_cache.hpp"
#include "platform/render/gl/frame_signature.hpp"
#include "platform/render/gl/gl_api.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/gl/ui_batch.hpp"
#include "platform/render/gl/ui_pass.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

struct GlRenderer::Impl {
    UiSystem& ui;
    gl::GlApi api;
    gl::ScenePass scene;
    gl::UiBatch batch;
    gl::UiPass uiPass;
    gl::FontCache fonts;
    bool fontsReady = false;
    gl::RenderStats stats;
    int width = 1280, height = 720;
    bool errorReported = false;
    std::deque<GLsync> inFlight;
    bool skipUnchanged = false;
    bool drewLast = false;
    std::optional<uint64_t> shown;  // the signature of the picture last drawn, when known

    explicit Impl(UiSystem& u) : ui(u) {}
    ~Impl() {
        for (GLsync f : inFlight) api.DeleteSync(f);
        fonts.release();
        batch.release();
        scene.release();
    }

    void draw(Engine& engine) {
        scene.draw(engine, width, height, stats);
        uiPass.draw(engine, ui, batch, fontsReady ? &fonts : nullptr, width, height, &scene, &stats);
        stats.uiQuads = batch.quads();
        stats.uiBatches = batch.batches();
        if (!errorReported)
            if (GLenum e = api.GetError(); e != GL_NO_ERROR) {
                errorReported = true;
                engine.log().error("OpenGL reported error " + std::to_string(e) +
                                   " while drawing; later ones are not reported");
            }
    }
};

std::unique_ptr<GlRenderer> GlRenderer::create(Engine& engine, UiSystem& ui, GlProcLoader loader,
                                               bool es, std::string& error) {
    auto impl = std::make_unique<Impl>(ui);
    if (!impl->api.load(loader, es, error)) return nullptr;
    if (!impl->scene.init(impl->api, error)) return nullptr;
    if (!impl->batch.init(impl->api, error)) return nullptr;
    std::string fontError;
    std::vector<std::filesystem::path> dirs{engine.assetsDir() / "fonts",
                                            "/usr/share/fonts/truetype/dejavu"};
    impl->fontsReady = impl->fonts.init(impl->api, dirs, fontError);
    if (!impl->fontsReady) engine.log().error(fontError);
    return std::unique_ptr<GlRenderer>(new GlRenderer(engine, std::move(impl)));
}

GlRenderer::GlRenderer(Engine& engine, std::unique_ptr<Impl> impl)
    : engine_(engine), impl_(std::move(impl)) {
    engine_.addSystem(*this);
}

GlRenderer::~GlRenderer() { engine_.removeSystem(*this); }

void GlRenderer::setDrawableSize(int width, int height) {
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
}

int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }

void GlRenderer::render(Engine& engine) {
    Impl& m = *impl_;
    if (m.skipUnchanged && engine.sceneActivatedThisFrame()) {
        m.drewLast = false;
        m.shown.reset();
        return;
    }
    if (m.skipUnchanged) {
        uint64_t signature = gl::frameSignature(engine, m.ui, m.width, m.height);
        m.drewLast = m.shown != signature;
        m.shown = signature;
        if (!m.drewLast) return;
    } else {
        m.drewLast = true;
    }
    m.draw(engine);
}

void GlRenderer::setSkipUnchanged(bool on) {
    impl_->skipUnchanged = on;
    impl_->shown.reset();
}

bool GlRenderer::drewLastFrame() const { return impl_->drewLast; }

void GlRenderer::invalidate() { impl_->shown.reset(); }

void GlRenderer::framePresented() {
    gl::GlApi& gl = impl_->api;
    impl_->inFlight.push_back(gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (impl_->inFlight.size() > 2) {
        GLsync oldest = impl_->inFlight.front();
        impl_->inFlight.pop_front();
        gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        gl.DeleteSync(oldest);
    }
}

void GlRenderer::finish() {
    impl_->api.Finish();
    for (GLsync f : impl_->inFlight) impl_->api.DeleteSync(f);
    impl_->inFlight.clear();
}

std::vector<uint8_t> GlRenderer::capture() {
    impl_->draw(engine_);
    int w = impl_->width, h = impl_->height;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    impl_->api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    impl_->api.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads bottom row first.
    size_t row = size_t(w) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = pixels.data() + size_t(y) * row;
        uint8_t* b = pixels.data() + size_t(h - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    // The window is opaque: what alpha the blending left behind is not part of the picture.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

std::string GlRenderer::screenshot(const std::filesystem::path& file) {
    auto pixels = capture();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(file.c_str(), impl_->width, impl_->height, 4, pixels.data(), impl_->width * 4))
        return "cannot write the screenshot " + file.string();
    engine_.log().info("screenshot " + file.string() + " (" + std::to_string(impl_->width) + "x" +
                       std::to_string(impl_->height) + ")");
    return {};
}

const gl::RenderStats& GlRenderer::stats() const { return impl_->stats; }

std::string GlRenderer::describe() const { return impl_->api.describe(); }

const gl::GlApi& GlRenderer::api() const { return impl_->api; }

}  // namespace zb
