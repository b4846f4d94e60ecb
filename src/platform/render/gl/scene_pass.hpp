#pragma once
// The 3D part of a frame: the sky with its sun and clouds, every visible MeshRenderer lit by the
// sun with distance fog (ground and road looks from pictures made here at start-up), the blob
// shadows and the particle bursts, seen from the active Camera.
//
// Meshes go to the GPU once: an unchanged shared source is uploaded once for every renderer
// that uses it, and an object's own (changed) mesh again only when its instance version moves
// on. Buffers nobody drew for a while are released. Objects are found through a DrawGrid kept
// between frames, and those sharing a mesh and a look are drawn instanced, one draw for all.
// What is drawn smaller than a pixel is left out, and a cylinder or sphere seen small is drawn
// with fewer sides, as few as keep its outline within a quarter pixel of the full one's.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/surface_texture.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/gl/draw_grid.hpp"
#include "platform/render/gl/gl_api.hpp"
#include "platform/render/gl/mat4.hpp"
#include "platform/render/gl/shader.hpp"
#include "platform/render/mesh.hpp"
#include "platform/ui/layout.hpp"

namespace zb {
class Camera;
class MeshRenderer;
}

namespace zb::gl {

struct RenderStats {
    uint64_t meshUploads = 0;  // since start
    int meshesDrawn = 0;       // last frame
    int meshesCulled = 0;      // in the scene but not drawn
    int meshDraws = 0;         // draw calls for them: identical meshes go out as one
    int meshTriangles = 0;     // triangles sent for them, last frame
    int particles = 0;
    int shadows = 0;  // blob shadows drawn, last frame
    int uiQuads = 0;
    int uiBatches = 0;
};

// The sun and the ambient light, fixed for the whole game: bright and soft, for children.
struct Lighting {
    Vec3 sunDirection = normalize(Vec3{0.35f, -1.0f, 0.55f});  // the way the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    Color skyAmbient{0.50f, 0.55f, 0.64f, 1};
    Color groundAmbient{0.34f, 0.31f, 0.28f, 1};
};

class ScenePass {
public:
    ScenePass() = default;
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    bool init(const GlApi& gl, std::string& error);
    // Clears the frame and draws the scene into a `width` x `height` target. Without an active
    // camera only clears, to the Camera default's horizon colour. `aspect` is the window's (a
    // scaled target's rounded size would stretch the picture slightly); 0 for the target's own.
    void draw(Engine& engine, int width, int height, RenderStats& stats, float aspect = 0);
    void release();  // frees the GL objects; the context must be current

    // A model on the interface (meshes under a canvas, such as the bike on the selection
    // screen): fitted into the middle of `box` (screen pixels) and seen from the side, swaying
    // gently so it reads as a solid thing, drawn only inside `clip`. Call after draw().
    void drawModel(const std::vector<const MeshRenderer*>& parts, const Rect& box,
                   const std::optional<Rect>& clip, int width, int height, RenderStats& stats);

    // How a shadow that follows the ground finds it; without one such shadows are not drawn.
    void setGroundProbe(GroundProbe probe) { probe_ = std::move(probe); }

    static Camera* activeCamera(const Engine& engine);
    // Meshes on a canvas are interface models, drawn by the interface pass, not by the camera.
    static bool onCanvas(const GameObject& obj);
    // The interface models' renderers in the loaded scenes, enabled or not; kept between frames.
    const std::vector<const MeshRenderer*>& canvasRenderers(const Engine& engine);
    size_t cachedMeshes() const { return shared_.size() + owned_.size(); }

private:
    // A run of consecutive triangles of a long mesh and its box in the mesh's own space. A
    // generated road or rail is one mesh along the whole track: culled span by span, only the
    // stretch in view reaches the renderer's triangle setup.
    struct Span {
        Bounds box;
        GLsizei first = 0, count = 0;  // in indices
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::vector<Span> spans;  // empty for meshes small enough to draw whole
        bool hasUvs = false;
        uint64_t version = 0;
        const MeshData* data = nullptr;
        std::shared_ptr<const MeshData> pin;  // shared sources: keeps the address ours
        Ref<Component> owner;                 // own meshes: the renderer they belong to
        uint64_t lastUsed = 0;
    };
    struct Draw {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        float depth;    // the eye to the bounds' centre
        float nearest;  // the eye to the nearest point of the bounds' world box
        // The index ranges to draw, in `ranges_`; none to draw the whole mesh.
        size_t firstRange = 0, rangeCount = 0;
        uint32_t order = 0;  // hierarchy order, to settle ties the same way every frame
        const Mat4* normal = nullptr;  // kept with the object, else worked out when drawn
    };
    // One object's placement and look, read by the mesh programs as instance attributes.
    struct Instance {
        float model[16];
        float normal[9];  // the normal matrix's upper 3x3, by columns
        float color[4];
        float stripeAxis[3];
    };
    struct Range {
        GLsizei first, count;
    };

    // A primitive seen small enough to need fewer segments round it: one shared coarser copy of
    // its mesh for every renderer of that shape. Its source stays pinned, so the key stays its.
    struct Lod {
        std::shared_ptr<const MeshData> source, coarse;
        uint64_t lastUsed = 0;
    };
    struct InstanceBuffer {
        GLuint vbo = 0;
        size_t capacity = 0;
    };

    const GpuMesh* meshFor(const MeshRenderer& r, RenderStats& stats);
    const GpuMesh* coarseMeshFor(const MeshRenderer& r, float radiusPixels, RenderStats& stats);
    void uploadInstances();
    void upload(GpuMesh& g, const MeshData& data, RenderStats& stats);
    void free(GpuMesh& g);
    void evict();
    void drawSky(const SkyLook& sky, const Mat4& viewProj);
    GLuint uploadTexture(const std::vector<TextureImage>& levels);  // 0 for no picture
    void initShadows();
    void drawShadows(Engine& engine, const Frustum& frustum, const Mat4& viewProj, float fogStart, float fogEnd);
    void setLights(const Mat4& viewProj, Vec3 eye, Vec3 sunDirection, Color fogColor, float fogStart,
                   float fogEnd);
    void drawMeshes(std::vector<Draw>& draws, bool transparent, RenderStats& stats);
    static int materialOf(const Draw& d);
    void drawParticles(Engine& engine, const Mat4& view, const Mat4& viewProj, RenderStats& stats);

    const GlApi* gl_ = nullptr;
    // One mesh program a surface material, so each pixel runs only its own material's code
    // (the software renderer would otherwise step through every material's branch).
    static constexpr int kMaterials = 11;  // SurfaceMaterial Flat .. Water
    static constexpr size_t kSpanIndices = 64 * 3;
    static constexpr GLuint kInstanceAttrib = 4, kInstanceAttribs = 9;  // model, normal, colour, axis
    std::array<Shader, kMaterials> meshShaders_;
    Shader skyShader_, particleShader_, shadowShader_;
    std::array<GLuint, kMaterials> surfaceTextures_{};  // by material; 0 where it has none
    GLuint cloudTexture_ = 0;
    GLuint shadowVao_ = 0, shadowQuad_ = 0, shadowIndices_ = 0, shadowInstances_ = 0;
    size_t shadowCapacity_ = 0;
    int shadowsDrawn_ = 0;
    GroundProbe probe_;
    GLuint skyVao_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    size_t particleCapacity_ = 0;
    struct ParticleVertex {
        float pos[3];
        float uv[2];
        uint8_t color[4];
    };
    std::vector<ParticleVertex> particleVerts_;  // this frame's particle corners, reused
    // A prop whose bounding sphere is drawn less than a pixel across (a radius under half a
    // pixel) is left out: it would light a stray pixel at most, deep in the fog.
    static constexpr float kMinScreenRadius = 0.5f;
    // The instance data of each batch of draws in a frame goes into its own buffer, written in
    // place: the last frame's draws are done with it by now, so the driver need not allocate a
    // fresh store (orphaning) every time.
    static constexpr size_t kInstanceBuffers = 8;
    std::vector<InstanceBuffer> instanceBuffers_;
    size_t instanceNext_ = 0;  // this frame's next one
    std::map<std::pair<const MeshData*, int>, Lod> lods_;
    std::vector<Instance> instances_;
    DrawGrid grid_;
    std::vector<DrawGrid::Item*> inView_;
    std::map<const MeshData*, GpuMesh> shared_;
    std::map<const MeshRenderer*, GpuMesh> owned_;
    std::vector<Range> ranges_;  // this frame's visible spans, merged where they touch
    uint64_t frame_ = 0;
    Lighting light_;
    Vec3 cameraPos_;
    const Camera* camera_ = nullptr;
    float time_ = 0;
};

}  // namespace zb::gl
