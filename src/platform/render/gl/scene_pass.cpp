/*
 * Draws the scene from the active camera, and single models into interface boxes. After init(),
 * draw() culls the renderers through grid_, fetches buffers from coarseMeshFor() or meshFor(),
 * sets the lights and passes sorted lists to drawMeshes(), with sky, shadows and particles in
 * between; drawModel() takes a shorter path through the same methods. They share the frame counter
 * that stamps the mesh caches for evict(), the pool of instance buffers and the list of visible
 * index ranges. Depth, blend and cull settings carry over from pass to pass, so the order inside
 * draw() matters.
 */
#include "platform/render/gl/scene_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/render/blob_shadow.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_burst.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/surface_texture.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/engine/time.hpp"

namespace zb::gl {

namespace {

// Everything that differs between two objects drawn with one mesh and one material comes with
// each instance, so identical props go to the GPU in one draw.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;  // 4 to 7
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec3 iStripeAxis;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform float uVertexColors;
out vec3 vToEye;
out vec3 vNormal;
out vec3 vLight;
out vec2 vUv;
out vec4 vColor;
flat out vec3 vStripeAxis;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vToEye = uCameraPos - w.xyz;  // linear across a triangle, so exact when interpolated
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    // The light's terms as dot products with the unit normal. Across a flat face they are
    // constant, so interpolating them is exact there, and close on curved ones; the fragment
    // only turns them round on a back face.
    vec3 n = normalize(vNormal);
    vec3 h = normalize(normalize(vToEye) - uSunDir);
    vLight = vec3(dot(n, -uSunDir), n.y, dot(n, h));
    vUv = aUv;
    // The tint is uniform across a triangle, so tinting here and interpolating is exact.
    vColor = iColor * mix(vec4(1.0), aColor, uVertexColors);
    vStripeAxis = iStripeAxis;
    gl_Position = uViewProj * w;
}
)";

// Materials: 0 flat, 1 checker, 2 stripes, 3 asphalt, 4 metal, 5 glow, 6 unlit, 7 grass, 8 sand,
// 9 snow, 10 water (SurfaceMaterial); each program is built with MATERIAL defined to one of them,
// and the linker drops what the material does not read.
constexpr const char* kMeshFragment = R"(
in vec3 vToEye;
in vec3 vNormal;
in vec3 vLight;  // the normal against the sun, the sky and the sun's half vector
in vec2 vUv;
in vec4 vColor;  // the renderer's colour, times the vertex colour where it uses them
flat in vec3 vStripeAxis;
const int uMaterial = MATERIAL;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
// The material's picture (surface_texture.hpp), colour multipliers at half value, and one over
// the metres each repeat of it spans.
uniform sampler2D uSurface;
uniform float uSurfaceScale;
out vec4 fragColor;

// Two coordinates across the surface: the world axes the face is most flat to.
vec2 surfaceCoords(vec3 n, vec3 world) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return world.xz;
    if (a.x >= a.z) return world.zy;
    return world.xy;
}

void main() {
    float facing = gl_FrontFacing ? 1.0 : -1.0;
    float eyeDistance = max(length(vToEye), 1e-4);
    vec4 base = vColor;
    vec3 albedo = base.rgb;
    vec3 world = uCameraPos - vToEye;
    float shine = 0.08;
    if (uMaterial == 1) {
        vec2 c = floor(surfaceCoords(vNormal, world));
        float odd = mod(c.x + c.y, 2.0);
        albedo = mix(albedo, albedo * 0.12, odd);
    } else if (uMaterial == 2) {
        // Along the object's length; generated ribbons carry their length in v instead.
        float along = dot(vStripeAxis, vStripeAxis) > 0.5 ? dot(world, vStripeAxis) : vUv.y;
        float band = step(0.5, fract(along * 0.5));
        albedo = mix(albedo, vec3(0.95), band);
    } else if (uMaterial == 3 || uMaterial >= 7) {
        // One mipmapped look-up, so far ground and road fade to their mean colour instead of
        // shimmering; the software renderer pays for every look-up on every pixel it covers.
        albedo *= texture(uSurface, surfaceCoords(vNormal, world) * uSurfaceScale).rgb * 2.0;
        if (uMaterial == 10) shine = 0.5;
    } else if (uMaterial == 4) {
        shine = 0.9;
    }
    vec3 color;
    if (uMaterial == 5) {
        color = albedo * (1.15 + 0.15 * sin(uTime * 4.0));
    } else if (uMaterial == 6) {
        color = albedo;
    } else {
        vec3 light = vLight * facing;
        if (uMaterial == 4) {
            // Metal's highlight is small and bright: worked out for each pixel.
            vec3 n = normalize(vNormal) * facing;
            vec3 h = normalize(vToEye * (1.0 / eyeDistance) - uSunDir);
            light = vec3(dot(n, -uSunDir), n.y, dot(n, h));
        }
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, light.y * 0.5 + 0.5);
        color = albedo * (ambient + uSunColor * max(light.x, 0.0) * 0.62);
        // x^24 by squaring: the same highlight as pow() without its log and exp.
        float s2 = max(light.z, 0.0);
        s2 *= s2;
        float s8 = s2 * s2 * s2 * s2;
        color += uSunColor * shine * (s8 * s8 * s8);
    }
    if (uFog.y > uFog.x) {
        float f = clamp((eyeDistance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

// The sky is one triangle over the whole screen at the far plane, drawn after the opaque meshes
// so only the pixels they left uncovered shade it. The view direction is an affine function of
// the screen position, so working it out at the three corners and interpolating is exact.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Below the horizon the colour darkens to 82% of the horizon's, fully so at up = -0.25. The disc
// is mixed in last and the cloud cover is taken off it first, so thick cloud hides the sun instead
// of being painted over by it.
constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSunDisc;
uniform sampler2D uClouds;  // cover in red, 0 clear to 1 thick (surface_texture.hpp)
uniform vec2 uCloudDrift;   // the cloud layer's offset, drifting with time
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float up = dir.y;
    // up^0.55 as sqrt(up) * (0.88 + 0.12 up): within 0.02 everywhere, without pow's log and
    // exp, which the software renderer works out for every pixel of the sky.
    float rise = max(up, 0.0);
    vec3 color = up > 0.0 ? mix(uHorizon, uZenith, sqrt(rise) * (0.88 + 0.12 * rise))
                          : mix(uHorizon, uHorizon * 0.82, clamp(-up * 4.0, 0.0, 1.0));
    // The sun's disc (x^400) and glow (x^12) by squaring, without pow's log and exp.
    float s = max(dot(dir, -uSunDir), 0.0);
    float s4 = s * s;
    s4 *= s4;
    float s16 = s4 * s4;
    s16 *= s16;
    float s128 = s16 * s16;
    s128 *= s128;
    s128 *= s128;
    // A round, friendly disc with a soft rim (some 7 degrees across), in a wide warm glow.
    float disc = smoothstep(0.99790, 0.99840, s);
    color += uSunColor * (s4 * s4 * s4 * 0.16 + s128 * s128 * 0.25);
    // Clouds on a flat layer high overhead: one mipmapped look-up, thinning towards the
    // horizon where they would crowd together, and lit warm on the sun's side.
    if (up > 0.0) {
        vec2 p = dir.xz * (1.0 / (up + 0.08)) * 0.045 + uCloudDrift;
        float cover = texture(uClouds, p).r * smoothstep(0.02, 0.3, up);
        vec3 cloud = mix(vec3(0.97, 0.98, 1.0), vec3(1.0, 0.98, 0.92), s4 * s4);
        color = mix(color, cloud, cover * 0.9);
        disc *= 1.0 - cover;
    }
    color = mix(color, uSunDisc, disc);
    fragColor = vec4(color, 1.0);
}
)";

// Blob shadows: a quad a shadow, laid on the ground (blob_shadow.hpp), darkest in the middle and
// fading smoothly to nothing at its rim, and into the fog with distance.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;  // -1..1 both ways
layout(location = 1) in vec3 iCentre;
layout(location = 2) in vec3 iAcross;
layout(location = 3) in vec4 iAlong;  // w: the opacity
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec2 vCorner;
out float vOpacity;
void main() {
    float fog = uFog.y > uFog.x ? clamp((length(uCameraPos - iCentre) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    vOpacity = iAlong.w * (1.0 - fog);
    vCorner = aCorner;
    gl_Position = uViewProj * vec4(iCentre + iAcross * aCorner.x + iAlong.xyz * aCorner.y, 1.0);
}
)";

// d is the squared distance from the middle, so the solid part ends at about 0.55 of the half side
// (the root of 0.3) and the opacity reaches zero at 1. The quad's corners, where d is 2, stay
// clear, which makes the shadow round or oval.
constexpr const char* kShadowFragment = R"(
in vec2 vCorner;
in float vOpacity;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    float d = dot(vCorner, vCorner);
    // Solid in the middle, so it reads round the wheels, then a wide soft rim.
    fragColor = vec4(uShadowColor, vOpacity * (1.0 - smoothstep(0.3, 1.0, d)));
}
)";

// drawParticles() builds the corners in world space, already turned to the camera, so no model
// matrix is needed here.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// d is the distance from the quad's centre in half sides: opaque up to 0.55 and gone at 1, which
// cuts a disc out of the square. The middle is mixed up to 60% towards white, fading out at half
// the radius.
constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    // Edges in rising order: GLSL leaves smoothstep undefined when they are reversed.
    float a = 1.0 - smoothstep(0.55, 1.0, d);
    vec3 core = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.5, d)) * 0.6);
    fragColor = vec4(core, vColor.a * a);
}
)";

// One vertex as it lies in the buffer, 36 bytes. upload() describes the fields to OpenGL by offset
// as locations 0 to 3 of the mesh shader, so a change here needs the matching change there and in
// kMeshVertex.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// One shadow as the shadow shader reads it, at locations 1 to 3. across and along are the half
// sides of the quad in world space, since the corners run from -1 to 1; the fourth value of along
// is the opacity.
struct ShadowInstance {
    float centre[3];
    float across[3];
    float along[4];
};

// Shadows are tinted, never black.
constexpr Color kShadowColor{0x2E / 255.0f, 0x3A / 255.0f, 0x59 / 255.0f, 1};
// Mixed over the sky rather than added to it, so the disc shows this tint whatever the sky's
// colour.
constexpr Color kSunDisc{1.0f, 0xE2 / 255.0f, 0x7A / 255.0f, 1};

// Which picture a material lays over its colour (none for the others) and the metres one repeat
// of it spans.
struct SurfaceLook {
    std::optional<SurfaceTexture> texture;
    // setLights() sends one over this to the shader, so it must not be zero; materials without a
    // picture keep 1.
    float metres = 1;
};
// init() asks this which pictures to build and setLights() how far to stretch them, so the two
// agree. Asphalt, at 4 metres a repeat, gets a scale of 0.25: world positions 0 and 4 then fall on
// the same spot of the picture.
SurfaceLook surfaceLookOf(int material) {
    switch (SurfaceMaterial(material)) {
        case SurfaceMaterial::Asphalt: return {SurfaceTexture::Asphalt, 4};
        case SurfaceMaterial::Grass: return {SurfaceTexture::Grass, 7};
        case SurfaceMaterial::Sand: return {SurfaceTexture::Sand, 8};
        case SurfaceMaterial::Snow: return {SurfaceTexture::Snow, 9};
        case SurfaceMaterial::Water: return {SurfaceTexture::Water, 11};
        default: return {};
    }
}
constexpr int kSurfacePixels = 256;
constexpr int kCloudPixels = 256;

// From `eye` to the nearest point of the world box round `b` placed by `model` (0 inside).
float boxDistance(const Mat4& model, const Bounds& b, Vec3 eye) {
    // The box's half size and the offset of the eye from its centre; gap() then measures along one
    // world axis at a time.
    Vec3 h = b.size() * 0.5f;
    Vec3 d = eye - model.transformPoint(b.center());
    auto gap = [&](int row, float along) {
        // The absolute values of a matrix row add up the most the turned box can stick out along
        // that world axis. A box of half size 1 turned 45 degrees about Y reaches 0.707 + 0.707 =
        // 1.414 along X.
        float extent = std::fabs(model.at(row, 0)) * h.x + std::fabs(model.at(row, 1)) * h.y +
                       std::fabs(model.at(row, 2)) * h.z;
        // Zero when the eye lies between the two faces on this axis, so only axes on which it is
        // outside add to the distance.
        return std::max(std::fabs(along) - extent, 0.0f);
    };
    return length({gap(0, d.x), gap(1, d.y), gap(2, d.z)});
}

uint8_t unorm(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void setVec3(const GlApi& gl, GLint at, Vec3 v) { gl.Uniform3f(at, v.x, v.y, v.z); }
void setRgb(const GlApi& gl, GLint at, Color c) { gl.Uniform3f(at, c.r, c.g, c.b); }

}  // namespace

// The OpenGL context must still be current here. After an earlier release(), or without any
// init(), gl_ is null and nothing happens.
ScenePass::~ScenePass() { release(); }

// Builds what stays for the pass's whole life; mesh and instance buffers come later, on demand.
// gl_ is set first because uploadTexture() and initShadows() reach OpenGL through it, and because
// release() does nothing without it, so it must be set even when a shader then fails to build.
bool ScenePass::init(const GlApi& gl, std::string& error) {
    gl_ = &gl;
    for (int m = 0; m < kMaterials; ++m) {
        // A program's place in the array is its material number; setLights() and drawMeshes() both
        // rely on that.
        std::string fragment = "#define MATERIAL " + std::to_string(m) + "\n" + kMeshFragment;
        if (!meshShaders_[size_t(m)].build(gl, "mesh", kMeshVertex, fragment, error)) return false;
    }
    if (!skyShader_.build(gl, "sky", kSkyVertex, kSkyFragment, error)) return false;
    if (!particleShader_.build(gl, "particle", kParticleVertex, kParticleFragment, error))
        return false;
    if (!shadowShader_.build(gl, "shadow", kShadowVertex, kShadowFragment, error)) return false;
    // Materials without a picture keep texture name 0, which drawMeshes() takes as nothing to
    // bind.
    for (int m = 0; m < kMaterials; ++m)
        if (auto look = surfaceLookOf(m); look.texture)
            surfaceTextures_[size_t(m)] = uploadTexture(makeSurfaceTexture(*look.texture, kSurfacePixels));
    cloudTexture_ = uploadTexture(makeSurfaceTexture(SurfaceTexture::Clouds, kCloudPixels));
    initShadows();
    // The sky's corners come from gl_VertexID, so this vertex array stays empty; a core profile
    // still refuses to draw without one bound.
    gl.GenVertexArrays(1, &skyVao_);
    gl.GenVertexArrays(1, &particleVao_);
    gl.GenBuffers(1, &particleVbo_);
    gl.BindVertexArray(particleVao_);
    // Must be bound before the pointers are set: each VertexAttribPointer call records the buffer
    // bound at that moment in the vertex array.
    gl.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    auto stride = GLsizei(sizeof(ParticleVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertex, pos));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertex, uv));
    gl.EnableVertexAttribArray(2);
    // Normalised, so the bytes unorm() wrote arrive in the shader as 0 to 1 again.
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           (void*)offsetof(ParticleVertex, color));
    gl.BindVertexArray(0);
    return true;
}

// Deletes through gl_ and clears it last, which makes a second call return at once. The names are
// set back to zero as well, since zero is what the other methods read as "not created".
void ScenePass::release() {
    if (!gl_) return;
    for (auto& [k, g] : shared_) free(g);
    for (auto& [k, g] : owned_) free(g);
    shared_.clear();
    owned_.clear();
    // These entries own no buffers: a coarse mesh is uploaded into shared_, which was freed above.
    lods_.clear();
    for (GLuint& t : surfaceTextures_)
        if (t) gl_->DeleteTextures(1, &t), t = 0;
    if (cloudTexture_) gl_->DeleteTextures(1, &cloudTexture_), cloudTexture_ = 0;
    if (shadowVao_) gl_->DeleteVertexArrays(1, &shadowVao_);
    for (GLuint* b : {&shadowQuad_, &shadowIndices_, &shadowInstances_})
        if (*b) gl_->DeleteBuffers(1, b), *b = 0;
    shadowVao_ = 0;
    shadowCapacity_ = 0;
    if (skyVao_) gl_->DeleteVertexArrays(1, &skyVao_);
    if (particleVao_) gl_->DeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) gl_->DeleteBuffers(1, &particleVbo_);
    for (InstanceBuffer& b : instanceBuffers_) gl_->DeleteBuffers(1, &b.vbo);
    instanceBuffers_.clear();
    instanceNext_ = 0;
    skyVao_ = particleVao_ = particleVbo_ = 0;
    gl_ = nullptr;
}

// Makes one repeating texture from a list of pictures, level 0 first, and returns 0 for an empty
// list. It binds to unit 0 and leaves that unit empty; drawMeshes() and drawSky() bind what they
// need before drawing.
GLuint ScenePass::uploadTexture(const std::vector<TextureImage>& levels) {
    if (levels.empty()) return 0;
    const GlApi& gl = *gl_;
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, t);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels.size(); ++i)
        gl.TexImage2D(GL_TEXTURE_2D, GLint(i), GL_RGBA8, levels[i].size, levels[i].size, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, levels[i].rgba.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Bilinear within the nearest mip level: the pictures are soft, so blending two levels
    // shows no difference worth its price, some 3 ms a frame to the software renderer.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default limit lies far beyond the levels supplied, and a chain that stops early would
    // count as incomplete and not be sampled properly. With 3 levels the limit is 2.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size() - 1));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Prepares a single quad that every shadow reuses, with its place, sides and opacity read from a
// second buffer. That buffer has no store yet; drawShadows() allocates it when the first shadows
// turn up.
void ScenePass::initShadows() {
    const GlApi& gl = *gl_;
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    gl.GenVertexArrays(1, &shadowVao_);
    gl.GenBuffers(1, &shadowQuad_);
    gl.GenBuffers(1, &shadowIndices_);
    gl.GenBuffers(1, &shadowInstances_);
    // Bound before the index buffer, because the index buffer's binding is part of the vertex
    // array's state.
    gl.BindVertexArray(shadowVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, shadowQuad_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIndices_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // Switches the source: location 0 already points at the quad, and the three below take their
    // data from the instance buffer.
    gl.BindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
    auto stride = GLsizei(sizeof(ShadowInstance));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowInstance, centre));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowInstance, across));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ShadowInstance, along));
    // A divisor of 1 moves these on once per shadow instead of once per corner.
    for (GLuint at = 1; at <= 3; ++at) gl.VertexAttribDivisor(at, 1);
    gl.BindVertexArray(0);
}

// Collects the shadows worth drawing on the CPU, then draws them in one instanced call. It belongs
// after the opaque meshes and the sky, whose colours it darkens and whose depth hides it, and
// before the see-through meshes, which then lie over it.
void ScenePass::drawShadows(Engine& engine, const Frustum& frustum, const Mat4& viewProj, float fogStart,
                            float fogEnd) {
    std::vector<ShadowInstance> shadows;
    const bool fog = fogEnd > fogStart;
    for (Component* c : engine.findAll(typeInfoOf<BlobShadow>())) {
        auto* shadow = static_cast<BlobShadow*>(c);
        if (!shadow->enabled()) continue;
        const Transform& t = shadow->transform();
        Vec3 at = t.position();
        // A generous circle round the quad. For a size of 2 by 1 at scale 1 it gives 1.6, more
        // than the 1.41 from the centre to the corner of a full 2 by 2 square, so turning the quad
        // cannot push it out.
        float radius = std::max(std::fabs(shadow->size.x), std::fabs(shadow->size.y)) *
                       std::max(std::fabs(t.lossyScale().x), std::fabs(t.lossyScale().z)) * 0.8f;
        // Gone in the fog, or out of view even with the widest spread it can take.
        if (fog && distance(at, cameraPos_) > fogEnd + radius) continue;
        // A shadow that follows the ground may land anywhere down to reach below the object, so
        // the sphere is lowered by half the reach and widened by as much. At height 8 with a reach
        // of 10 its centre is at 3, and it covers everything from 8 down to -2, plus the radius.
        if (frustum.sphereOutside(at - Vec3{0, shadow->followGround ? shadow->reach * 0.5f : 0, 0},
                                  radius + (shadow->followGround ? shadow->reach * 0.5f : 0)))
            continue;
        std::optional<GroundHit> ground;
        // The probe comes after both cheap tests, so shadows that cannot be seen cost no query. It
        // starts a little above the object, and without a probe ground stays empty.
        if (shadow->followGround && probe_)
            ground = probe_(shadow->gameObject(), at + Vec3{0, kBlobProbeAbove, 0}, at - Vec3{0, shadow->reach, 0});
        auto place = placeBlobShadow(*shadow, at, t.rotation(), t.lossyScale(), ground);
        if (!place) continue;
        ShadowInstance in{{place->centre.x, place->centre.y, place->centre.z},
                          {place->across.x, place->across.y, place->across.z},
                          {place->along.x, place->along.y, place->along.z, place->opacity}};
        shadows.push_back(in);
    }
    // Leaves before any OpenGL state changes; draw() has already set shadowsDrawn_ to 0 for this
    // case.
    if (shadows.empty()) return;
    const GlApi& gl = *gl_;
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Tested against depth but not written, so overlapping shadows both show and none can hide a
    // see-through mesh drawn later.
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // The zero and one for alpha leave the target's own alpha as it was; only the colour is
    // darkened.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    shadowShader_.use();
    gl.UniformMatrix4fv(shadowShader_.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    setVec3(gl, shadowShader_.uniform("uCameraPos"), cameraPos_);
    gl.Uniform2f(shadowShader_.uniform("uFog"), fogStart, fogEnd);
    setRgb(gl, shadowShader_.uniform("uShadowColor"), kShadowColor);
    gl.BindVertexArray(shadowVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
    size_t bytes = shadows.size() * sizeof(ShadowInstance);
    // Grows to twice the need, and to 32 shadows at least, so a slowly rising count does not
    // reallocate each frame. 20 shadows of 40 bytes need 800 and get 1600; 5 need 200 and get the
    // minimum of 1280.
    if (bytes > shadowCapacity_) {
        shadowCapacity_ = std::max(bytes * 2, 32 * sizeof(ShadowInstance));
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowCapacity_), nullptr, GL_STREAM_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), shadows.data());
    gl.DrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, GLsizei(shadows.size()));
    shadowsDrawn_ = int(shadows.size());
    gl.DepthFunc(GL_LESS);
}

// The zeroed names matter: upload() reads a zero vertex array as a mesh that has no buffers yet.
void ScenePass::free(GpuMesh& g) {
    if (g.vao) gl_->DeleteVertexArrays(1, &g.vao);
    if (g.vbo) gl_->DeleteBuffers(1, &g.vbo);
    if (g.ibo) gl_->DeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

bool ScenePass::onCanvas(const GameObject& obj) { return DrawGrid::onCanvas(obj); }

// Syncs the grid's members first, so the list is current even when called before draw() has synced
// the grid this frame.
const std::vector<const MeshRenderer*>& ScenePass::canvasRenderers(const Engine& engine) {
    grid_.syncMembers(engine);
    return grid_.canvasRenderers();
}

// The first enabled camera in findAll()'s order wins. Null when there is none, and draw() then
// only clears the target.
Camera* ScenePass::activeCamera(const Engine& engine) {
    for (Component* c : engine.findAll(typeInfoOf<Camera>()))
        if (c->enabled()) return static_cast<Camera*>(c);
    return nullptr;
}

// Turns mesh data into one interleaved vertex buffer and an index buffer, creating them on the
// first call and refilling them on later ones. Long meshes are also cut into spans with a box
// each, so draw() can skip the parts that are out of view.
void ScenePass::upload(GpuMesh& g, const MeshData& data, RenderStats& stats) {
    const MeshData* src = &data;
    MeshData withNormals;
    // Worked out on a copy, because the data is const and may be shared by other renderers.
    if (data.normals.size() != data.positions.size()) {
        withNormals = data;
        recalculateNormals(withNormals);
        src = &withNormals;
    }
    // An optional list counts only when it has one entry per vertex. Otherwise all its values fall
    // back, to zero texture coordinates or the default colour, so no index can run past a short
    // list.
    bool uvs = src->uvs.size() == src->positions.size();
    bool colors = src->colors.size() == src->positions.size();
    std::vector<MeshVertex> vertices(src->positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        MeshVertex& v = vertices[i];
        Vec3 p = src->positions[i], n = src->normals[i];
        v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
        v.uv[0] = uvs ? src->uvs[i].x : 0;
        v.uv[1] = uvs ? src->uvs[i].y : 0;
        Color c = colors ? src->colors[i] : Color{};
        v.color[0] = unorm(c.r), v.color[1] = unorm(c.g), v.color[2] = unorm(c.b);
        v.color[3] = unorm(c.a);
    }
    // Indices past the vertex list would read outside the buffer: drop those triangles.
    std::vector<uint32_t> indices;
    indices.reserve(src->indices.size());
    // Stepping by whole triangles drops a leftover: of 7 indices the first 6 are used, as t = 6
    // would need an index 8.
    for (size_t t = 0; t + 2 < src->indices.size(); t += 3) {
        uint32_t a = src->indices[t], b = src->indices[t + 1], c = src->indices[t + 2];
        if (a < vertices.size() && b < vertices.size() && c < vertices.size())
            indices.insert(indices.end(), {a, b, c});
    }
    const GlApi& gl = *gl_;
    // The layout is recorded once. Refilling a buffer replaces its store but keeps its name, so
    // the recorded pointers stay valid for later uploads.
    if (!g.vao) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        auto stride = GLsizei(sizeof(MeshVertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, pos));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                               (void*)offsetof(MeshVertex, normal));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, uv));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               (void*)offsetof(MeshVertex, color));
        // The instance attributes; pointed into the instance buffer at each draw.
        for (GLuint at = kInstanceAttrib; at < kInstanceAttrib + kInstanceAttribs; ++at) {
            gl.EnableVertexAttribArray(at);
            gl.VertexAttribDivisor(at, 1);
        }
    } else {
        gl.BindVertexArray(g.vao);
        // The index buffer needs no call here: it comes back with the vertex array, whereas the
        // array buffer binding is not part of it.
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)),
                  vertices.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                  indices.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
    // Counts the indices that survived the check above, not those of the mesh data, as this is
    // what drawMeshes() asks OpenGL to draw.
    g.indexCount = GLsizei(indices.size());
    // drawMeshes() reads this to decide whether stripes follow the object's axis or the texture
    // coordinates.
    g.hasUvs = uvs;
    g.spans.clear();
    // Short meshes get no spans and so can be batched with others; longer ones are culled piece by
    // piece instead. The spans are cut from the filtered indices, so their positions match the
    // index buffer.
    if (indices.size() > kSpanIndices * 2)
        for (size_t first = 0; first < indices.size(); first += kSpanIndices) {
            size_t end = std::min(first + kSpanIndices, indices.size());
            Span span{{}, GLsizei(first), GLsizei(end - first)};
            // Starts from a real vertex rather than zero, which would stretch the box to the
            // mesh's origin.
            Vec3 lo = src->positions[indices[first]], hi = lo;
            for (size_t i = first; i < end; ++i) {
                Vec3 p = src->positions[indices[i]];
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            // The box is in the mesh's own space, so it holds for any placement; draw() brings its
            // centre into the world for the test.
            span.box = {lo, hi};
            g.spans.push_back(span);
        }
    ++stats.meshUploads;
}

// Finds or fills the buffers for a renderer's mesh. An unmodified shared source is looked up by
// the source's address, so many renderers use one upload; any other mesh belongs to its renderer
// alone. Null means there is no triangle to draw.
const ScenePass::GpuMesh* ScenePass::meshFor(const MeshRenderer& r, RenderStats& stats) {
    const MeshInstance& inst = r.mesh();
    const MeshData& data = inst.data();
    if (data.positions.empty() || data.indices.size() < 3) return nullptr;
    GpuMesh* g;
    if (inst.sharesSource() && inst.source()) {
        // Copies of one template share the source untouched: one upload serves them all.
        g = &shared_[inst.source().get()];
        // True for a fresh entry, whose pin is empty. Holding the source in pin keeps it alive as
        // long as the entry, so its address cannot be taken by another mesh and match wrongly.
        if (g->pin != inst.source()) {
            g->pin = inst.source();
            upload(*g, data, stats);
        }
    } else {
        g = &owned_[&r];
        // The key is only an address, so each check guards against a stale match: the owner
        // against a new renderer at the place of a destroyed one, the version against edits, and
        // the data pointer against a mesh swapped for another.
        if (!g->owner || g->owner.get() != &r || g->version != inst.version() || g->data != &data) {
            g->owner = refTo<Component>(const_cast<MeshRenderer*>(&r));
            g->version = inst.version();
            g->data = &data;
            upload(*g, data, stats);
        }
    }
    // Keeps evict() from freeing the buffers while they are in use.
    g->lastUsed = frame_;
    return g;
}

// Picks a version with fewer sides for round primitives that are small on screen. Null means the
// full mesh should be used, which draw() then gets from meshFor().
const ScenePass::GpuMesh* ScenePass::coarseMeshFor(const MeshRenderer& r, float radiusPixels,
                                                  RenderStats& stats) {
    if (r.primitive != PrimitiveShape::Cylinder && r.primitive != PrimitiveShape::Sphere) return nullptr;
    if (!r.showsPrimitive()) return nullptr;
    int want = segmentsFor(radiusPixels, r.segments);
    // Only a real saving counts. The clamp treats odd settings as a usable number of sides, so a
    // renderer set to 1 segment is compared as having 3.
    if (want >= std::clamp(r.segments, 3, 256)) return nullptr;
    const std::shared_ptr<const MeshData>& source = r.mesh().source();
    if (!source) return nullptr;
    // Keyed by the full mesh and the side count, so renderers that share a source also share its
    // coarse versions. lod.source holds on to the mesh, which keeps the address in the key from
    // being reused.
    Lod& lod = lods_[{source.get(), want}];
    if (!lod.coarse) {
        lod.source = source;
        lod.coarse = sharedPrimitive(r.primitive, r.size, want, r.divisions);
        if (lod.coarse->positions.empty() || lod.coarse->indices.size() < 3) return nullptr;
    }
    lod.lastUsed = frame_;
    // Coarse meshes live in the same map as ordinary shared ones, so evict() ages and frees their
    // buffers in the same way.
    GpuMesh* g = &shared_[lod.coarse.get()];
    if (g->pin != lod.coarse) {
        g->pin = lod.coarse;
        upload(*g, *lod.coarse, stats);
    }
    g->lastUsed = frame_;
    return g;
}

void ScenePass::evict() {
    // Every second or so: buffers unused for ten seconds' worth of frames, and those of
    // renderers that are gone.
    if (frame_ % 60 != 0) return;
    constexpr uint64_t kIdleFrames = 600;
    // Dropping an entry here frees no OpenGL buffer; the coarse mesh's buffers go by their own
    // stamp in the loop below. At frame 1200 an entry last used at 600 stays, as the difference
    // must exceed 600, and one from 599 goes.
    std::erase_if(lods_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kIdleFrames; });
    for (auto it = shared_.begin(); it != shared_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            free(it->second);
            it = shared_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = owned_.begin(); it != owned_.end();) {
        // A renderer that is gone frees its buffers at the next sweep, without waiting for the
        // idle limit, since nothing else can use them.
        if (!it->second.owner || frame_ - it->second.lastUsed > kIdleFrames) {
            free(it->second);
            it = owned_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws a whole frame in a fixed order: opaque meshes fill the depth buffer, the sky covers what
// they left, shadows darken the result, and see-through meshes and particles blend on top. The
// target must be bound already. An aspect that is not positive is replaced by the one of the given
// size.
void ScenePass::draw(Engine& engine, int width, int height, RenderStats& stats, float aspect) {
    const GlApi& gl = *gl_;
    // Advanced before any mesh is fetched, because the caches stamp their entries with it.
    ++frame_;
    // Starts the pool of instance buffers over; drawModel() calls that follow go on from where
    // this frame stopped.
    instanceNext_ = 0;
    stats.meshesDrawn = stats.meshesCulled = stats.meshDraws = stats.meshTriangles = stats.particles = 0;
    stats.shadows = 0;
    // Kept for the later steps: the glow material, the clouds' drift and the swaying of
    // drawModel()'s view.
    time_ = float(engine.time().unscaledTime);
    gl.Viewport(0, 0, width, height);
    // A clear obeys the scissor box and the depth mask. drawModel() leaves the scissor test on, so
    // without these two lines only part of the picture or none of its depth might be cleared.
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    Camera* cam = activeCamera(engine);
    camera_ = cam;
    // Without a camera the clear colour of a default one is used, with fog start and end both 0,
    // which means no fog.
    const SkyLook look = cam ? skyLookFor(engine, *cam) : SkyLook{Camera{}.clearColor, {}, {}, 0, 0};
    Color clear = look.horizon;
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) {
        // Still needed, so that buffers of destroyed renderers are freed while no camera is
        // active.
        evict();
        return;
    }

    const Transform& ct = cam->transform();
    cameraPos_ = ct.position();
    // Written as a negated test so that NaN also falls back to the size; the height is at least 1
    // to keep the division finite.
    if (!(aspect > 0)) aspect = float(width) / float(std::max(height, 1));
    // The near plane must stay above zero for the perspective division, and the far plane well
    // beyond it. With both set to 0 the range becomes 0.01 to 0.02.
    float nearClip = std::max(cam->nearClip, 0.01f);
    float farClip = std::max(cam->farClip, nearClip * 2);
    Mat4 view = viewMatrix(cameraPos_, ct.rotation());
    Mat4 viewProj = perspective(std::clamp(cam->fov, 1.0f, 170.0f), aspect, nearClip, farClip) * view;

    Frustum frustum(viewProj);
    std::vector<Draw> opaque, transparent;
    ranges_.clear();
    // The farthest a point inside the view can be from the eye: past the far plane's corners.
    float halfFov = std::clamp(cam->fov, 1.0f, 170.0f) * 0.5f * 3.14159265f / 180;
    // Half the height and width of the view at distance 1. For 90 degrees and aspect 1 both are 1,
    // so the far corners lie at 1.73 times farClip.
    float ty = std::tan(halfFov), tx = ty * aspect;
    float reach = farClip * std::sqrt(1 + tx * tx + ty * ty);
    Vec3 forward = normalize(ct.rotation() * Vec3{0, 0, 1});
    // How many pixels one unit covers at distance 1: 720 rows at 90 degrees give 360.
    float pixelsPerUnit = float(height) / (2 * ty);
    grid_.sync(engine);
    inView_.clear();
    grid_.visible(frustum, cameraPos_, reach, inView_);
    for (DrawGrid::Item* item : inView_) {
        const MeshRenderer* r = item->renderer;
        if (!r->enabled() || !r->visible) continue;
        // Comes before the item's bounds, centre and radius are used for culling below.
        grid_.refreshMesh(*item);
        // Half the box's diagonal times the largest scale is a sphere that holds the box however
        // it is turned. It can be too big: a 2 by 2 by 2 box scaled by 3 on one axis gets 5.2
        // where 3.3 would do. That costs a needless draw but never loses a visible mesh.
        float maxScale = std::max({std::fabs(item->scale.x), std::fabs(item->scale.y), std::fabs(item->scale.z)});
        const Mat4& model = item->model;
        auto outside = [&](const Bounds& box, Vec3 centre) {
            return frustum.sphereOutside(centre, length(box.size()) * 0.5f * maxScale);
        };
        if (outside(item->bounds, item->centre)) continue;
        float radiusPixels = screenRadius(item->centre, item->radius, cameraPos_, forward, pixelsPerUnit);
        // Too small on screen to be worth a draw; it counts among the culled.
        if (radiusPixels < kMinScreenRadius) continue;
        // The sides a round primitive needs follow its circle, smaller than the sphere round it.
        Vec3 sc{std::fabs(item->scale.x), std::fabs(item->scale.y), std::fabs(item->scale.z)};
        // A cylinder's circle lies in its X and Z axes, so a tall Y scale must not ask for more
        // sides.
        float circle = 0.5f * std::fabs(r->size.x) *
                       (r->primitive == PrimitiveShape::Cylinder ? std::max(sc.x, sc.z) : std::max({sc.x, sc.y, sc.z}));
        // Scales the sphere's size on screen down to the circle's. A circle of 0.5 in a sphere of
        // radius 2 that covers 40 pixels measures 10, so a tall thin pole gets few sides.
        float circlePixels = item->radius > 0 ? radiusPixels * std::min(circle / item->radius, 1.0f) : radiusPixels;
        const GpuMesh* g = coarseMeshFor(*r, circlePixels, stats);
        if (!g) g = meshFor(*r, stats);
        if (!g) continue;
        // Holds a pointer into the mesh caches, so their entries must stay where they are while
        // later renderers add more. The two distances serve the sorting: centre for see-through
        // meshes, nearest point for opaque ones.
        Draw d{r, g, model, distance(item->centre, cameraPos_), boxDistance(model, item->bounds, cameraPos_)};
        d.order = item->order;
        d.normal = &item->normal;
        if (!g->spans.empty()) {
            // Stored as a position rather than a pointer, because ranges_ grows with later meshes
            // and may move.
            d.firstRange = ranges_.size();
            for (const Span& span : g->spans) {
                if (outside(span.box, model.transformPoint(span.box.center()))) continue;
                // Visible spans that touch become one range, which saves draw calls. If spans 0, 1
                // and 3 are visible, the result is two ranges: 0 with 1, and 3 alone. The size
                // test keeps a range from merging into the previous mesh's last one.
                if (ranges_.size() > d.firstRange &&
                    ranges_.back().first + ranges_.back().count == span.first)
                    ranges_.back().count += span.count;
                else
                    ranges_.push_back({span.first, span.count});
            }
            d.rangeCount = ranges_.size() - d.firstRange;
            // Must not be passed on: a rangeCount of 0 means "draw the whole mesh" to
            // drawMeshes().
            if (d.rangeCount == 0) continue;
        }
        (r->color.a < 0.999f ? transparent : opaque).push_back(d);
    }
    stats.meshesDrawn = int(opaque.size() + transparent.size());
    // All the rest of the grid, so disabled, hidden and empty renderers count here as well as
    // those out of view.
    stats.meshesCulled = int(grid_.size()) - stats.meshesDrawn;

    setLights(viewProj, cameraPos_, light_.sunDirection, look.fog, look.fogStart, look.fogEnd);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    // The view matrix mirrors Z, so faces wound as the mesh data defines outward read clockwise.
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);
    // Near to far, so the depth test skips shading what is hidden. By the nearest point of
    // each box rather than its centre: the road under the bike has its centre far ahead, and
    // the meadow far below it must come after the road, not be shaded first and then covered.
    std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        // The order number settles ties, as std::sort keeps no order among equals and the result
        // could change from frame to frame.
        if (a.nearest != b.nearest) return a.nearest < b.nearest;
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    drawMeshes(opaque, false, stats);
    if (cam->sky) drawSky(look, viewProj);
    // Cleared here because drawShadows() sets it only when it draws something.
    shadowsDrawn_ = 0;
    drawShadows(engine, frustum, viewProj, look.fogStart, look.fogEnd);
    stats.shadows = shadowsDrawn_;
    // Far to near, since each blended surface must find what lies behind it already in the
    // picture.
    std::sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    gl.Enable(GL_BLEND);
    // Colour is blended as usual, while alpha builds up as coverage: 0.5 over 0.5 gives 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are hidden by opaque ones but must not hide each other or the
    // particles.
    gl.DepthMask(GL_FALSE);
    drawMeshes(transparent, true, stats);
    drawParticles(engine, view, viewProj, stats);
    // Undoes what the passes above changed, so that later drawing does not inherit a locked depth
    // buffer or the depth test.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);
    evict();
}

// Uniforms belong to one program each, so the camera, light and fog go to every material's
// program, used or not. drawModel() overwrites them with its own view; draw() sets them again each
// frame before its meshes.
void ScenePass::setLights(const Mat4& viewProj, Vec3 eye, Vec3 sunDirection, Color fogColor,
                          float fogStart, float fogEnd) {
    const GlApi& gl = *gl_;
    for (Shader& sh : meshShaders_) {
        sh.use();
        gl.UniformMatrix4fv(sh.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
        setVec3(gl, sh.uniform("uSunDir"), sunDirection);
        setRgb(gl, sh.uniform("uSunColor"), light_.sunColor);
        setRgb(gl, sh.uniform("uSkyAmbient"), light_.skyAmbient);
        setRgb(gl, sh.uniform("uGroundAmbient"), light_.groundAmbient);
        setVec3(gl, sh.uniform("uCameraPos"), eye);
        setRgb(gl, sh.uniform("uFogColor"), fogColor);
        // An end that is not beyond the start switches fog off in the shader.
        gl.Uniform2f(sh.uniform("uFog"), fogStart, fogEnd);
        gl.Uniform1f(sh.uniform("uTime"), time_);
        // The shader's place in the array is its material number, recovered here from its address.
        const SurfaceLook look = surfaceLookOf(int(&sh - meshShaders_.data()));
        gl.Uniform1i(sh.uniform("uSurface"), 0);
        gl.Uniform1f(sh.uniform("uSurfaceScale"), 1 / look.metres);
    }
}

// Clamped because the result indexes the shader and texture arrays; a value out of range draws as
// the nearest valid material.
int ScenePass::materialOf(const Draw& d) {
    return std::clamp(int(d.renderer->material), 0, kMaterials - 1);
}

// Draws the given renderers as one turning model into a box of the interface, over what is already
// there. It uses its own camera, light and depth, ignores the grid and the coarse meshes, and
// relies on time_ and frame_ from the last draw().
void ScenePass::drawModel(const std::vector<const MeshRenderer*>& parts, const Rect& box,
                          const std::optional<Rect>& clip, int width, int height,
                          RenderStats& stats) {
    constexpr float kFill = 0.62f;  // of the box's shorter side
    constexpr float kFov = 30;
    const GlApi& gl = *gl_;
    std::vector<Draw> opaque, transparent;
    // Reversed limits, so the first corner replaces both.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const MeshRenderer* r : parts) {
        const Transform& t = r->transform();
        Mat4 model = trs(t.position(), t.rotation(), t.lossyScale());
        Bounds b = r->mesh().bounds();
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks one side: i = 5 is binary 101 and takes max.x, min.y and max.z.
            // All eight corners are needed, as a turned box can have its extreme at any of them.
            Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
            Vec3 w = model.transformPoint(corner);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        const GpuMesh* g = meshFor(*r, stats);
        if (!g) continue;
        (r->color.a < 0.999f ? transparent : opaque).push_back({r, g, model, 0, 0});
    }
    if (opaque.empty() && transparent.empty()) return;
    Vec3 centre = (lo + hi) * 0.5f;
    // The floor keeps the camera off the centre and the depth range open when the parts have no
    // extent.
    float radius = std::max(length(hi - lo) * 0.5f, 0.01f);

    float side = std::min(box.w, box.h) * kFill;
    // Less than a pixel, or NaN, draws nothing. A box of 200 by 100 gives a side of 62.
    if (!(side >= 1)) return;
    Rect view{box.center().x - side * 0.5f, box.center().y - side * 0.5f, side, side};
    // Only the scissor box follows the clip; the viewport keeps the full square, so a half hidden
    // model is cut off rather than squeezed.
    Rect shown = clip ? view.intersect(*clip) : view;
    if (shown.empty()) return;

    // Seen from its right side (front to the right of the screen), swaying between the two
    // three-quarter views on that side, lit from over the viewer's left shoulder.
    float yaw = -90 + 32 * std::sin(time_ * 0.8f);
    Quat rot = Quat::euler({14, yaw, 0});
    // The distance at which a sphere of this radius just touches the edges of the view. For 30
    // degrees it is radius / sin(15), about 3.86 radii, so no sway can push the model out of the
    // square.
    float dist = radius / std::sin(kFov * 0.5f * 3.14159265f / 180);
    Vec3 eye = centre - rot * Vec3{0, 0, dist};
    // Puts the sphere between the planes with half a radius to spare on both sides, from 2.36 to
    // 5.36 radii.
    Mat4 viewProj = perspective(kFov, 1, std::max(dist - radius * 1.5f, 0.01f), dist + radius * 1.5f) *
                    viewMatrix(eye, rot);

    auto px = [](float v) { return int(std::lround(v)); };
    // The interface counts rows from the top, OpenGL from the bottom. In a window 720 high, a view
    // at y 100 with a height of 62 starts at 720 - 162 = 558.
    gl.Viewport(px(view.x), height - px(view.y + view.h), px(view.w), px(view.h));
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(px(shown.x), height - px(shown.y + shown.h), px(shown.w), px(shown.h));
    gl.DepthMask(GL_TRUE);
    // Makes the model independent of the scene's depth. The scissor box limits the clear to the
    // visible part, and the depth mask set above is needed for it to have any effect.
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    // The light is turned with the camera, so it keeps its side while the view sways. Equal fog
    // limits switch the fog off.
    setLights(viewProj, eye, rot * normalize(Vec3{0.45f, -0.6f, 1.0f}), Color{}, 0, 0);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);
    drawMeshes(opaque, false, stats);
    gl.Enable(GL_BLEND);
    gl.DepthMask(GL_FALSE);
    drawMeshes(transparent, true, stats);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.BindVertexArray(0);
    gl.Viewport(0, 0, width, height);
    // Added to the scene's count, which draw() resets at the start of the frame.
    stats.meshesDrawn += int(opaque.size() + transparent.size());
}

void ScenePass::drawSky(const SkyLook& look, const Mat4& viewProj) {
    // Behind everything: only where the cleared depth is still there.
    const GlApi& gl = *gl_;
    gl.Enable(GL_DEPTH_TEST);
    // The sky is drawn at depth 1, exactly the cleared value, so the usual GL_LESS would reject
    // every pixel of it.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    skyShader_.use();
    Mat4 inv = inverse(viewProj);
    gl.UniformMatrix4fv(skyShader_.uniform("uInvViewProj"), 1, GL_FALSE, inv.data());
    setRgb(gl, skyShader_.uniform("uHorizon"), look.horizon);
    setRgb(gl, skyShader_.uniform("uZenith"), look.zenith);
    setVec3(gl, skyShader_.uniform("uSunDir"), light_.sunDirection);
    setRgb(gl, skyShader_.uniform("uSunColor"), light_.sunColor);
    setRgb(gl, skyShader_.uniform("uSunDisc"), kSunDisc);
    gl.Uniform1i(skyShader_.uniform("uClouds"), 0);
    // Slow enough that a child sees the clouds drift, not race; wrapped, as the picture repeats.
    gl.Uniform2f(skyShader_.uniform("uCloudDrift"), std::fmod(time_ * 0.0021f, 1.0f), std::fmod(time_ * 0.0007f, 1.0f));
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, cloudTexture_);
    gl.BindVertexArray(skyVao_);
    // Corners at (-1, -1), (3, -1) and (-1, 3) make one triangle that covers the whole screen.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.DepthFunc(GL_LESS);
}

// Groups the draws into batches, writes all their instance data into one buffer and then issues a
// draw call per batch, or per range for meshes cut into spans. The caller sets blending and depth
// beforehand, and for opaque draws the list must be sorted already, as batches take the place of
// their first member.
void ScenePass::drawMeshes(std::vector<Draw>& draws, bool transparent, RenderStats& stats) {
    if (draws.empty()) return;
    const GlApi& gl = *gl_;
    // Draws that differ only in their instance data go out as one. Opaque ones gather by mesh
    // and look, each batch where its nearest member falls (the depth test makes the order of
    // opaque draws invisible); see-through ones keep their back-to-front order, batched only
    // where neighbours match. Meshes drawn by spans go alone.
    struct Batch {
        size_t first = 0, count = 0;  // in `order`
        const Draw* lead = nullptr;
    };
    auto solidOf = [&](const Draw& d) {
        // Closed solids hide their back faces; see-through ones and thin sheets show both.
        return !transparent && (d.renderer->primitive != PrimitiveShape::None || d.renderer->closedSolid);
    };
    // Everything set once per batch below: the vertex array, the program with its picture, culling
    // and the vertex colour switch. Any new setting that is not part of Instance must join this
    // key, or objects that differ in it would be drawn alike.
    auto keyOf = [&](const Draw& d) {
        return std::tuple{d.mesh, materialOf(d), solidOf(d), d.renderer->vertexColors};
    };
    std::vector<Batch> batches;
    // Each batch is a chain through the draws: next holds the following member, UINT32_MAX ends
    // it, and tail remembers each batch's last one. This keeps the members' order without moving
    // any Draw.
    std::vector<uint32_t> next(draws.size(), UINT32_MAX);
    std::vector<uint32_t> tail;
    std::map<decltype(keyOf(draws[0])), uint32_t> open;
    for (uint32_t i = 0; i < draws.size(); ++i) {
        const Draw& d = draws[i];
        uint32_t b = UINT32_MAX;
        if (d.rangeCount == 0) {
            if (!transparent) {
                // Reserves the number the new batch is about to get. If the key is new, b stays
                // unset and the code below creates the batch under just that number.
                auto [it, fresh] = open.try_emplace(keyOf(d), uint32_t(batches.size()));
                if (!fresh) b = it->second;
            } else if (!batches.empty() && batches.back().lead->rangeCount == 0 &&
                       keyOf(*batches.back().lead) == keyOf(d)) {
                b = uint32_t(batches.size() - 1);
            }
        }
        if (b == UINT32_MAX) {
            b = uint32_t(batches.size());
            batches.push_back({0, 0, &d});
            // For opaque draws A, B, A with two keys, batch 0 starts at draw 0 and batch 1 at draw
            // 1; the third draw sets next[0] to 2, so batch 0 holds 0 and 2.
            tail.push_back(i);
        } else {
            next[tail[b]] = i;
            tail[b] = i;
        }
        ++batches[b].count;
    }
    // The instance data, batch after batch, each in its draws' order.
    instances_.clear();
    instances_.reserve(draws.size());
    for (Batch& batch : batches) {
        batch.first = instances_.size();
        // Recovers the first member's position from its pointer, which is why draws must not be
        // resized or reordered after the batches are made.
        for (uint32_t i = uint32_t(batch.lead - draws.data()); i != UINT32_MAX; i = next[i]) {
            const Draw& d = draws[i];
            const MeshRenderer& r = *d.renderer;
            Instance in{};
            std::memcpy(in.model, d.model.data(), sizeof in.model);
            // The inverse transpose keeps normals upright on surfaces with uneven scale. Scene
            // draws bring theirs from the grid; drawModel()'s have none, so it is worked out here.
            Mat4 normalMat = d.normal ? *d.normal : transpose(inverse(d.model));
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) in.normal[c * 3 + k] = normalMat.data()[c * 4 + k];
            in.color[0] = r.color.r, in.color[1] = r.color.g, in.color[2] = r.color.b, in.color[3] = r.color.a;
            // Ribbons with texture coordinates keep a zero axis, which tells the shader to run the
            // stripes along v.
            if (r.material == SurfaceMaterial::Stripes && (r.primitive != PrimitiveShape::None || !d.mesh->hasUvs)) {
                // The longest side of the object, in the world.
                Vec3 size = r.mesh().bounds().size();
                // The box's three edges as they lie in the world, so that scale counts. A box of 1
                // by 1 by 4, unscaled, is striped along its Z edge; scaled by 5 on X, along X.
                Vec3 x = d.model.transformDirection({size.x, 0, 0}), y = d.model.transformDirection({0, size.y, 0}),
                     z = d.model.transformDirection({0, 0, size.z});
                Vec3 axis = length(x) >= length(y) && length(x) >= length(z) ? x : (length(y) >= length(z) ? y : z);
                axis = normalize(axis);
                in.stripeAxis[0] = axis.x, in.stripeAxis[1] = axis.y, in.stripeAxis[2] = axis.z;
            }
            instances_.push_back(in);
        }
    }
    // One upload serves all batches. It leaves the buffer bound, and the attribute pointers set
    // below record that binding; binding a vertex array in between does not change it.
    uploadInstances();

    Shader* bound = nullptr;
    for (const Batch& batch : batches) {
        const Draw& d = *batch.lead;
        const MeshRenderer& r = *d.renderer;
        Shader& sh = meshShaders_[size_t(materialOf(d))];
        // Program and picture change only when the material does, which the neighbouring batches
        // often share.
        if (&sh != bound) {
            sh.use();
            bound = &sh;
            if (GLuint t = surfaceTextures_[size_t(materialOf(d))]) {
                gl.ActiveTexture(GL_TEXTURE0);
                gl.BindTexture(GL_TEXTURE_2D, t);
            }
        }
        if (solidOf(d)) {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        gl.Uniform1f(sh.uniform("uVertexColors"), r.vertexColors ? 1.0f : 0.0f);
        gl.BindVertexArray(d.mesh->vao);
        auto stride = GLsizei(sizeof(Instance));
        // A batch starts at its own first instance by shifting the pointers, since the draw calls
        // used here take no starting instance. With first = 10 each pointer skips ten whole
        // instances.
        auto at = [&](size_t offset) { return (void*)(batch.first * sizeof(Instance) + offset); };
        // A mat4 attribute takes four locations, one for each column.
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, stride,
                                   at(offsetof(Instance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            gl.VertexAttribPointer(kInstanceAttrib + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                   at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
        gl.VertexAttribPointer(kInstanceAttrib + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        gl.VertexAttribPointer(kInstanceAttrib + 8, 3, GL_FLOAT, GL_FALSE, stride,
                               at(offsetof(Instance, stripeAxis)));
        if (d.rangeCount == 0) {
            gl.DrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                     GLsizei(batch.count));
            ++stats.meshDraws;
            stats.meshTriangles += int(d.mesh->indexCount / 3 * GLsizei(batch.count));
            continue;
        }
        stats.meshDraws += int(d.rangeCount);
        for (size_t i = d.firstRange; i < d.firstRange + d.rangeCount; ++i) {
            stats.meshTriangles += int(ranges_[i].count / 3);
            // The start is given in bytes: a range at index 300 begins at 1200. One instance is
            // enough, as draws with ranges are never batched.
            gl.DrawElementsInstanced(GL_TRIANGLES, ranges_[i].count, GL_UNSIGNED_INT,
                                     (void*)(uintptr_t(ranges_[i].first) * sizeof(uint32_t)), 1);
        }
    }
}

// Writes instances_ into the next buffer of a pool, so that each call within a frame gets another
// buffer and need not wait for draws that still read the earlier ones. The pool grows on demand up
// to kInstanceBuffers.
void ScenePass::uploadInstances() {
    const GlApi& gl = *gl_;
    if (instanceNext_ == instanceBuffers_.size() && instanceBuffers_.size() < kInstanceBuffers) {
        InstanceBuffer b;
        gl.GenBuffers(1, &b.vbo);
        instanceBuffers_.push_back(b);
    }
    // Past the pool (more batches in a frame than it holds) the last buffer is written again
    // while this frame's draws may still read it: then it gets a fresh store.
    bool again = instanceNext_ >= instanceBuffers_.size();
    InstanceBuffer& b = instanceBuffers_[std::min(instanceNext_, instanceBuffers_.size() - 1)];
    ++instanceNext_;
    gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > b.capacity || again) {
        // A null upload gives the buffer a new store while the draws already issued keep reading
        // the old one. The size never shrinks and holds 64 instances at least.
        b.capacity = std::max({b.capacity, bytes * 2, 64 * sizeof(Instance)});
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.capacity), nullptr, GL_STREAM_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

// Builds two triangles for each live particle on the CPU and draws them all at once. Blending, the
// depth test and the locked depth buffer are taken over from draw(), so it must run after the
// see-through settings are made; the particles are not sorted.
void ScenePass::drawParticles(Engine& engine, const Mat4& view, const Mat4& viewProj,
                              RenderStats& stats) {
    // Kept between frames, so drawing particles allocates nothing once it has grown.
    std::vector<ParticleVertex>& verts = particleVerts_;
    verts.clear();
    // The camera's right and up in world space face every particle towards it.
    Mat4 inv = inverse(view);
    // Only directions are transformed, so the camera's position plays no part here.
    Vec3 right = normalize(inv.transformDirection({1, 0, 0}));
    Vec3 up = normalize(inv.transformDirection({0, 1, 0}));
    // size is the full side of the square, so each corner lies half of it from the centre along
    // both camera axes.
    auto quad = [&](Vec3 centre, float size, Color col) {
        Vec3 dx = right * (size * 0.5f), dy = up * (size * 0.5f);
        uint8_t rgba[4] = {unorm(col.r), unorm(col.g), unorm(col.b), unorm(col.a)};
        auto corner = [&](Vec3 at, float u, float v) {
            verts.push_back({{at.x, at.y, at.z}, {u, v}, {rgba[0], rgba[1], rgba[2], rgba[3]}});
        };
        corner(centre - dx - dy, 0, 0);
        corner(centre + dx - dy, 1, 0);
        corner(centre + dx + dy, 1, 1);
        corner(centre - dx - dy, 0, 0);
        corner(centre + dx + dy, 1, 1);
        corner(centre - dx + dy, 0, 1);
        ++stats.particles;
    };
    for (Component* c : engine.findAll(typeInfoOf<ParticleBurst>())) {
        auto* burst = static_cast<ParticleBurst*>(c);
        if (!burst->enabled() || burst->finished()) continue;
        Vec3 origin = burst->transform().position();
        float age = burst->age();
        Color col = burst->color;
        // At most 2000 particles of a burst are drawn, whatever its count says. particle() gives
        // an empty result for those with nothing to show at this age.
        for (int i = 0; i < std::min(burst->count, 2000); ++i) {
            auto p = burst->particle(i, age);
            if (!p) continue;
            Color c = col;
            c.a *= p->alpha;
            quad(origin + p->offset, p->size, c);
        }
    }
    for (Component* c : engine.findAll(typeInfoOf<ParticleEmitter>())) {
        auto* emitter = static_cast<ParticleEmitter*>(c);
        if (!emitter->enabled() || emitter->active == 0) continue;
        for (const ParticleEmitter::Particle& p : emitter->pool()) {
            // The pool also holds slots whose particle has run out; they are passed over.
            if (p.age >= p.life) continue;
            Color col = p.color;
            col.a = emitter->alphaOf(p);
            quad(p.position, emitter->sizeOf(p), col);
        }
    }
    if (verts.empty()) return;
    const GlApi& gl = *gl_;
    gl.Disable(GL_CULL_FACE);
    particleShader_.use();
    gl.UniformMatrix4fv(particleShader_.uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    gl.BindVertexArray(particleVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    size_t bytes = verts.size() * sizeof(ParticleVertex);
    if (bytes > particleCapacity_) {
        particleCapacity_ = bytes * 2;
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_), nullptr, GL_STREAM_DRAW);
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
    gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
}

}  // namespace zb::gl
