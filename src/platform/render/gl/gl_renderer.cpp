/*
 * Draws the scene, directly or through a smaller offscreen target stretched over the window, and
 * then the interface on top. create builds the state in Impl and registers the renderer with the
 * engine; render compares frame signatures to decide whether draw runs at all. The caller reports
 * back after a frame: framePresented limits how many frames the GPU has queued, and frameCost
 * feeds the automatic scene scale. Creation, drawing, capture and destruction all issue OpenGL
 * calls, so the context must be current for each of them.
 */
#include "platform/render/gl/gl_renderer.hpp"

#include <stb_image_write.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <optional>

#include <fmt/format.h>

#include "platform/engine/log.hpp"
#include "platform/render/gl/font_cache.hpp"
#include "platform/render/gl/frame_signature.hpp"
#include "platform/render/gl/gl_api.hpp"
#include "platform/render/gl/scene_pass.hpp"
#include "platform/render/gl/shader.hpp"
#include "platform/render/gl/ui_batch.hpp"
#include "platform/render/gl/ui_pass.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

// The scaled scene stretched over the window: one triangle covering it, sampled linearly. The
// software renderer charges for this pass by the window's pixels, about as much as for a
// glBlitFramebuffer (some 10 ms of processor time a frame at 1280x720), which is why the lower
// steps are where the scale pays there.
constexpr const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Neither shader states a version, because GlApi::shaderHeader supplies it for desktop or ES.
// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), so vUv runs from 0 to 1 across the
// visible part.
constexpr const char* kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace

// api is declared before the parts that are initialised with it, so it is destroyed after them.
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
    // One fence for each presented frame, oldest first; framePresented brings the queue back to
    // two.
    std::deque<GLsync> inFlight;
    bool skipUnchanged = false;
    bool drewLast = false;
    // Empty compares unequal to every signature, so resetting it forces the next frame to be
    // drawn.
    std::optional<uint64_t> shown;  // the signature of the picture last drawn, when known

    // The scene's offscreen target, used below full scale.
    GLuint target = 0, targetColor = 0, targetDepth = 0;  // the colour is a texture
    gl::Shader upscale;
    GLuint upscaleVao = 0;
    int targetWidth = 0, targetHeight = 0;
    bool targetBroken = false;  // the driver refused it: the scene is drawn at full scale
    float fixedScale = 1;
    std::optional<RenderScaleController> autoScale;
    // The log line of a change waits while the last one is recent.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastScaleLog;
    float loggedScale = 1;
    bool scaleLogPending = false;
    // Kept from the moment of the change, because the log line may come seconds later, when the
    // controller's figure has moved on.
    double changeP90 = 0;  // what the frames cost when the scale last changed

    explicit Impl(UiSystem& u) : ui(u) {}
    ~Impl() {
        // A create that fails early destroys an Impl whose function pointers may still be null.
        // Its handles are then 0, and testing them first keeps the delete calls from being
        // reached.
        releaseTarget();
        if (upscaleVao) api.DeleteVertexArrays(1, &upscaleVao);
        for (GLsync f : inFlight) api.DeleteSync(f);
        fonts.release();
        batch.release();
        scene.release();
    }

    // While autoScale is set, fixedScale has no effect.
    float scale() const { return autoScale ? autoScale->scale() : fixedScale; }

    void releaseTarget() {
        if (target) api.DeleteFramebuffers(1, &target);
        if (targetColor) api.DeleteTextures(1, &targetColor);
        if (targetDepth) api.DeleteRenderbuffers(1, &targetDepth);
        // Zero marks the target as absent, which is what bindTarget tests before it builds a new
        // one.
        target = targetColor = targetDepth = 0;
        targetWidth = targetHeight = 0;
    }

    // The offscreen target at `w` x `h`, bound for drawing; false when the driver refuses it.
    bool bindTarget(Engine& engine, int w, int h) {
        if (targetBroken) return false;
        if (target && (w != targetWidth || h != targetHeight)) releaseTarget();
        if (!target) {
            api.GenFramebuffers(1, &target);
            api.GenTextures(1, &targetColor);
            api.BindTexture(GL_TEXTURE_2D, targetColor);
            api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The default minifying filter expects mipmaps. With only level 0 present, the texture
            // would be incomplete and could not be sampled properly.
            api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            api.BindTexture(GL_TEXTURE_2D, 0);
            api.GenRenderbuffers(1, &targetDepth);
            api.BindRenderbuffer(GL_RENDERBUFFER, targetDepth);
            api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            api.BindRenderbuffer(GL_RENDERBUFFER, 0);
            api.BindFramebuffer(GL_FRAMEBUFFER, target);
            api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor, 0);
            api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
            GLenum status = api.CheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status != GL_FRAMEBUFFER_COMPLETE) {
                // The fallback draws to the window, so its framebuffer has to be bound again
                // before returning.
                api.BindFramebuffer(GL_FRAMEBUFFER, 0);
                releaseTarget();
                // The refusal is remembered, so later frames neither try again nor repeat the log
                // line.
                targetBroken = true;
                engine.log().error(fmt::format("the scene's offscreen target ({}x{}) is refused (status {:#x}); "
                                               "the scene is drawn at full scale",
                                               w, h, status));
                return false;
            }
            targetWidth = w;
            targetHeight = h;
        }
        api.BindFramebuffer(GL_FRAMEBUFFER, target);
        return true;
    }

    void drawScene(Engine& engine) {
        float s = scale();
        // 1280x720 at 0.75 gives 960x540. The lower limit of 1 keeps a tiny window from asking for
        // an empty target.
        int w = std::max(1, int(std::lround(width * s))), h = std::max(1, int(std::lround(height * s)));
        if ((w == width && h == height) || !bindTarget(engine, w, h)) {
            releaseTarget();  // nothing kept at full scale
            scene.draw(engine, width, height, stats);
            return;
        }
        // The window's own aspect ratio is passed because rounding bends it: 1366x768 at 0.6
        // becomes 820x461, a slightly different shape.
        scene.draw(engine, w, h, stats, float(width) / float(height));
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
        api.Viewport(0, 0, width, height);
        // The window's depth is what interface models test against.
        api.Clear(GL_DEPTH_BUFFER_BIT);
        // The triangle must replace every pixel whatever state the scene pass left on. With the
        // depth test off it writes no depth either, so the buffer just cleared stays clear.
        api.Disable(GL_DEPTH_TEST);
        api.Disable(GL_BLEND);
        api.Disable(GL_CULL_FACE);
        upscale.use();
        api.ActiveTexture(GL_TEXTURE0);
        api.BindTexture(GL_TEXTURE_2D, targetColor);
        api.Uniform1i(upscale.uniform("uScene"), 0);
        // The triangle has no vertex data, but a core profile still demands a bound vertex array
        // for any draw.
        api.BindVertexArray(upscaleVao);
        api.DrawArrays(GL_TRIANGLES, 0, 3);
        api.BindVertexArray(0);
        api.BindTexture(GL_TEXTURE_2D, 0);
    }

    void logScale(Engine& engine, bool changed) {
        constexpr auto kQuiet = std::chrono::seconds(5);
        auto now = Clock::now();
        if (changed) changeP90 = autoScale->lastP90();
        scaleLogPending = scaleLogPending || changed;
        // frameCost calls this on every measured frame, so a waiting line gets its turn. After a
        // line at 0 s, a change at 2 s is logged by the first call from 5 s on, with the scale of
        // that moment.
        if (!scaleLogPending || (lastScaleLog && now - *lastScaleLog < kQuiet)) return;
        scaleLogPending = false;
        float s = scale();
        if (s == loggedScale) return;  // it went back before the line was due
        lastScaleLog = now;
        loggedScale = s;
        engine.log().info(fmt::format("scene drawn at {:g} of the window ({}x{}): frames cost {:.1f} ms "
                                      "at the 90th percentile, the budget is {:.1f} ms",
                                      s, std::lround(width * s), std::lround(height * s),
                                      changeP90 * 1e3, autoScale->budget() * 1e3));
    }

    void draw(Engine& engine) {
        drawScene(engine);
        // Without fonts the interface pass gets a null pointer. The scene is handed over too, as
        // models on the interface are drawn in this pass.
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
    // Loading comes first because all the steps below call through api. Each failure returns null
    // with the reason in error, and the unique_ptr cleans up what was built so far.
    if (!impl->api.load(loader, es, error)) return nullptr;
    if (!impl->scene.init(impl->api, error)) return nullptr;
    if (!impl->batch.init(impl->api, error)) return nullptr;
    if (!impl->upscale.build(impl->api, "upscale", kUpscaleVertex, kUpscaleFragment, error))
        return nullptr;
    impl->api.GenVertexArrays(1, &impl->upscaleVao);
    std::string fontError;
    std::vector<std::filesystem::path> dirs{engine.assetsDir() / "fonts",
                                            "/usr/share/fonts/truetype/dejavu"};
    impl->fontsReady = impl->fonts.init(impl->api, dirs, fontError);
    // Missing fonts are logged but do not stop creation.
    if (!impl->fontsReady) engine.log().error(fontError);
    return std::unique_ptr<GlRenderer>(new GlRenderer(engine, std::move(impl)));
}

GlRenderer::GlRenderer(Engine& engine, std::unique_ptr<Impl> impl)
    : engine_(engine), impl_(std::move(impl)) {
    // The engine is given this object's address, so the renderer has to stay where it is until the
    // destructor removes it.
    engine_.addSystem(*this);
}

// Members are destroyed after this body, so impl_ is still whole while the engine lets go of the
// renderer.
GlRenderer::~GlRenderer() { engine_.removeSystem(*this); }

void GlRenderer::setDrawableSize(int width, int height) {
    // The scene's aspect ratio divides by the height, so a minimised window of size 0 is raised to
    // 1.
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
}

void GlRenderer::setSceneScale(std::optional<float> fixed, double budget) {
    if (fixed) {
        impl_->autoScale.reset();
        impl_->fixedScale = std::clamp(*fixed, RenderScaleController::kMinScale, RenderScaleController::kMaxScale);
        engine_.log().info(fmt::format("scene drawn at {:g} of the window (fixed)", impl_->fixedScale));
    } else {
        impl_->autoScale.emplace(budget);
        engine_.log().info(fmt::format("scene resolution follows the frame cost, {:.1f} ms a frame at most",
                                       impl_->autoScale->budget() * 1e3));
    }
    // The new setting has just been logged, so it becomes the reference and logScale does not
    // report it again.
    impl_->loggedScale = impl_->scale();
    impl_->scaleLogPending = false;
}

float GlRenderer::sceneScale() const { return impl_->scale(); }

void GlRenderer::frameCost(double seconds) {
    if (!impl_->autoScale) return;
    bool changed = impl_->autoScale->addFrame(seconds);
    impl_->logScale(engine_, changed);
}

int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }

void GlRenderer::render(Engine& engine) {
    Impl& m = *impl_;
    // With skipping on, a frame in which a scene was activated is not drawn, and the forgotten
    // signature makes the next ordinary frame draw.
    if (m.skipUnchanged && engine.sceneActivatedThisFrame()) {
        m.drewLast = false;
        m.shown.reset();
        return;
    }
    if (m.skipUnchanged) {
        uint64_t signature = gl::frameSignature(engine, m.ui, m.width, m.height);
        // drewLastFrame passes this on, so the caller can tell whether there is a new picture.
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
    // Where the platform rules out client waits no fence is made, and the queue stays empty.
    if constexpr (!port::kClientWaits) return;
    gl::GlApi& gl = impl_->api;
    impl_->inFlight.push_back(gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    // The third frame waits for the first, so the processor runs at most about two frames ahead
    // and input lag stays bounded.
    while (impl_->inFlight.size() > 2) {
        GLsync oldest = impl_->inFlight.front();
        impl_->inFlight.pop_front();
        // The flush bit makes sure the fence has been submitted, as it might otherwise never
        // signal. The wait ends after two seconds at the latest, and the fence is dropped either
        // way.
        gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        gl.DeleteSync(oldest);
    }
}

void GlRenderer::finish() {
    // Once Finish returns, all earlier commands are complete, so the fences have nothing left to
    // wait for.
    impl_->api.Finish();
    for (GLsync f : impl_->inFlight) impl_->api.DeleteSync(f);
    impl_->inFlight.clear();
}

std::vector<uint8_t> GlRenderer::capture() {
    // Draws afresh even when skipping is on, since the back buffer's contents are undefined after
    // a swap.
    impl_->draw(engine_);
    int w = impl_->width, h = impl_->height;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    impl_->api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    impl_->api.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads bottom row first.
    size_t row = size_t(w) * 4;
    std::vector<uint8_t> swap(row);
    // Rows are swapped in pairs from the outside in. With a height of 5, rows 0 and 4 and rows 1
    // and 3 change places, and row 2 stays.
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
    // The error code is not examined: a folder that could not be made shows up as a failed write
    // below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // This setting is global to the image library, and capture has already put the top row first.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(file.c_str(), impl_->width, impl_->height, 4, pixels.data(), impl_->width * 4))
        return "cannot write the screenshot " + file.string();
    engine_.log().info("screenshot " + file.string() + " (" + std::to_string(impl_->width) + "x" +
                       std::to_string(impl_->height) + ")");
    // An empty string means success; otherwise the text says what went wrong.
    return {};
}

void GlRenderer::setGroundProbe(GroundProbe probe) { impl_->scene.setGroundProbe(std::move(probe)); }

const gl::RenderStats& GlRenderer::stats() const { return impl_->stats; }

std::string GlRenderer::describe() const { return impl_->api.describe(); }

const gl::GlApi& GlRenderer::api() const { return impl_->api; }

}  // namespace zb
