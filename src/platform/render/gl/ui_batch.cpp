/*
 * Queues interface quads as six vertices each and sends them to GL in the order they were given,
 * so later quads blend over earlier ones. The drawing methods pack their settings into push, which
 * picks a program; a change of program or clip first flushes the queue, since one draw call can
 * have just one of each. init must succeed before begin, and a frame runs from begin to end, with
 * pause and resume around foreign drawing. current_ and clip_ mirror the GL state, so code that
 * changes that state behind the batch must be followed by resume.
 */
#include "platform/render/gl/ui_batch.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace zb::gl {

namespace {

// Maps screen pixels, counted from the top-left with y down, to clip space with y up. On a screen
// 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5. The attribute locations must match the
// pointers set in init. Neither shader text starts with a define, because init puts one in front
// of the fragment source.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSize;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vSize;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSize = aSize;
    vParams = aParams;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels (q: from the quad's centre, +y up); colours of the
// multi-colour sprites are their own, tinted by the quad colour.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vSize;
in vec4 vParams;
uniform sampler2D uAtlas;
uniform float uScale;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) { return sdBox(p, b - vec2(r)) - r; }
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-0.809016994375, -0.587785252292);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float dot2(vec2 v) { return dot(v, v); }
float sdHeart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - 0.35355339;
    return sqrt(min(dot2(p - vec2(0.0, 1.0)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
float sdArrow(vec2 p) {  // pointing +x, in units of the half size
    float head = sdTriangle(p, vec2(0.95, 0.0), vec2(0.0, 0.85), vec2(0.0, -0.85));
    float shaft = sdBox(p - vec2(-0.42, 0.0), vec2(0.48, 0.3));
    return min(head, shaft) - 0.05;
}
float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

#ifdef PICTURES
const vec3 kFlagColors[51] = vec3[51](
    vec3(0.10, 0.62, 0.33), vec3(1.00, 1.00, 1.00), vec3(1.00, 0.55, 0.10),
    vec3(0.00, 0.22, 0.66), vec3(1.00, 1.00, 1.00), vec3(0.90, 0.10, 0.15),
    vec3(0.08, 0.08, 0.08), vec3(0.87, 0.00, 0.00), vec3(1.00, 0.81, 0.00),
    vec3(1.00, 1.00, 1.00), vec3(0.00, 0.22, 0.66), vec3(0.84, 0.16, 0.18),
    vec3(0.00, 0.42, 0.70), vec3(1.00, 0.80, 0.00), vec3(1.00, 0.80, 0.00),
    vec3(1.00, 1.00, 1.00), vec3(0.74, 0.00, 0.18), vec3(0.74, 0.00, 0.18),
    vec3(0.00, 0.57, 0.27), vec3(1.00, 1.00, 1.00), vec3(0.81, 0.17, 0.22),
    vec3(0.81, 0.07, 0.15), vec3(1.00, 1.00, 1.00), vec3(0.00, 0.48, 0.24),
    vec3(1.00, 1.00, 1.00), vec3(0.86, 0.08, 0.24), vec3(0.86, 0.08, 0.24),
    vec3(0.00, 0.42, 0.31), vec3(0.96, 0.16, 0.25), vec3(0.96, 0.16, 0.25),
    vec3(0.78, 0.06, 0.18), vec3(1.00, 1.00, 1.00), vec3(1.00, 1.00, 1.00),
    vec3(0.00, 0.36, 0.73), vec3(1.00, 0.84, 0.00), vec3(1.00, 0.84, 0.00),
    vec3(0.08, 0.08, 0.08), vec3(0.99, 0.85, 0.14), vec3(0.94, 0.20, 0.25),
    vec3(0.00, 0.17, 0.50), vec3(0.99, 0.82, 0.09), vec3(0.81, 0.07, 0.15),
    vec3(0.00, 0.53, 0.32), vec3(1.00, 1.00, 1.00), vec3(0.00, 0.53, 0.32),
    vec3(0.68, 0.11, 0.16), vec3(1.00, 1.00, 1.00), vec3(0.13, 0.28, 0.55),
    vec3(0.93, 0.16, 0.22), vec3(1.00, 1.00, 1.00), vec3(0.93, 0.16, 0.22));
const int kFlagPattern[17] = int[17](0, 0, 1, 1, 2, 3, 0, 1, 4, 3, 2, 4, 0, 0, 0, 1, 1);

const vec3 kAvatarBack[8] = vec3[8](vec3(0.36, 0.68, 0.98), vec3(1.00, 0.62, 0.70),
    vec3(0.55, 0.85, 0.45), vec3(1.00, 0.80, 0.30), vec3(0.70, 0.55, 0.95),
    vec3(0.30, 0.85, 0.80), vec3(1.00, 0.55, 0.35), vec3(0.60, 0.70, 0.80));
// Animal faces: fox, bear, cat, frog, panda, bunny, lion, robot.
const vec3 kAvatarHead[8] = vec3[8](vec3(0.96, 0.55, 0.18), vec3(0.62, 0.42, 0.25),
    vec3(0.62, 0.64, 0.70), vec3(0.45, 0.80, 0.30), vec3(0.97, 0.97, 0.97),
    vec3(0.96, 0.92, 0.94), vec3(0.98, 0.76, 0.30), vec3(0.70, 0.76, 0.84));
const vec3 kAvatarAccent[8] = vec3[8](vec3(0.30, 0.16, 0.08), vec3(0.45, 0.28, 0.15),
    vec3(0.98, 0.70, 0.78), vec3(1.00, 1.00, 1.00), vec3(0.12, 0.12, 0.14),
    vec3(0.98, 0.70, 0.78), vec3(0.80, 0.42, 0.12), vec3(0.95, 0.30, 0.30));
const vec3 kAvatarMuzzle[8] = vec3[8](vec3(1.00, 1.00, 1.00), vec3(0.85, 0.70, 0.52),
    vec3(0.92, 0.92, 0.95), vec3(0.62, 0.90, 0.45), vec3(1.00, 1.00, 1.00),
    vec3(1.00, 1.00, 1.00), vec3(1.00, 0.90, 0.65), vec3(0.45, 0.50, 0.58));
// 0 pointed ears, 1 round ears, 2 long ears, 3 eyes on top, 4 mane, 5 antenna
const int kAvatarEars[8] = int[8](0, 1, 0, 3, 1, 2, 4, 5);

vec3 flagColor(int variant, vec2 f) {
    int p = kFlagPattern[variant];
    vec3 c0 = kFlagColors[variant * 3], c1 = kFlagColors[variant * 3 + 1],
         c2 = kFlagColors[variant * 3 + 2];
    if (p == 0) return f.x < 1.0 / 3.0 ? c0 : (f.x < 2.0 / 3.0 ? c1 : c2);
    if (p == 1) return f.y > 2.0 / 3.0 ? c0 : (f.y > 1.0 / 3.0 ? c1 : c2);
    if (p == 2) {
        vec2 d = abs(f - vec2(0.36, 0.5));
        if (d.x < 0.05 || d.y < 0.07) return c2;
        if (d.x < 0.09 || d.y < 0.13) return c1;
        return c0;
    }
    if (p == 3) return length((f - 0.5) * vec2(1.5, 1.0)) < 0.3 ? c1 : c0;
    return f.y > 0.5 ? c0 : c1;
}
#endif

// Rounded rectangles and circles, chosen without a branch.
float roundCover(int kind, vec2 q, vec2 h) {
    float m = max(min(h.x, h.y), 0.5);
    float rounded = sdRoundBox(q, h, min(m, 22.0 * uScale));
    float circle = length(q) - m;
    return kind == 0 ? 1.0 : cover(mix(rounded, circle, float(kind == 2)));
}

#if defined(ICONS) || defined(PICTURES)
vec4 arrow(int kind, vec2 u, float m) {  // 6 left, 7 right, 13 up, 14 down
    vec2 p = kind == 7 ? u : kind == 6 ? vec2(-u.x, u.y) : kind == 13 ? vec2(u.y, -u.x) : vec2(-u.y, u.x);
    return vec4(1.0, 1.0, 1.0, cover(sdArrow(p) * m));
}

// rgb: the shape's own colour (white for single-colour shapes); a: coverage.
vec4 shape(int kind, int variant, vec2 q, vec2 h, vec2 uv) {
    float m = max(min(h.x, h.y), 0.5);
    vec2 u = q / m;
#ifdef ARROWS
    // Only the arrows: any other icon's code here would run for every arrow pixel too.
    return arrow(kind, u, m);
#endif
#ifdef ICONS
    if (kind == 12) return vec4(1.0, 1.0, 1.0, cover(abs(length(q) - m * 0.82) - m * 0.18));
    if (kind == 16) {
        // A ring open at the upper right whose end turns anticlockwise into an arrowhead.
        float ang = atan(u.y, u.x);
        float ring = (ang > 0.15 && ang < 1.3) ? 1.0 : abs(length(u) - 0.68) - 0.15;
        vec2 dir = vec2(cos(0.15), sin(0.15));
        vec2 a = dir * 0.33, b = dir * 1.03, c = dir * 0.68 + vec2(-dir.y, dir.x) * 0.45;
        float head = max(max(dot(u - a, normalize(vec2(b.y - a.y, a.x - b.x))),
                             dot(u - b, normalize(vec2(c.y - b.y, b.x - c.x)))),
                         dot(u - c, normalize(vec2(a.y - c.y, c.x - a.x))));
        return vec4(1.0, 1.0, 1.0, cover(min(ring, head) * m));
    }
    if (kind == 17) {
        // A cog: a disc with eight square teeth round it and a hole in the middle.
        float sector = 6.2831853 / 8.0;
        float ang = mod(atan(u.y, u.x) + sector * 0.5, sector) - sector * 0.5;
        vec2 p = vec2(cos(ang), sin(ang)) * length(u);
        float teeth = sdBox(p - vec2(0.82, 0.0), vec2(0.16, 0.15));
        float d = max(min(length(u) - 0.72, teeth), 0.3 - length(u));
        return vec4(1.0, 1.0, 1.0, cover(d * m));
    }
    if (kind == 3) return vec4(1.0, 1.0, 1.0, cover(sdStar5(u + vec2(0.0, 0.08), 1.0, 0.45) * m));
    if (kind == 9) return vec4(1.0, 1.0, 1.0, cover(sdHeart(u * 0.58 + vec2(0.0, 0.55)) / 0.58 * m));
    if (kind == 8) {
        float d = min(sdSegment(u, vec2(-0.6, 0.05), vec2(-0.15, -0.45)),
                      sdSegment(u, vec2(-0.15, -0.45), vec2(0.65, 0.5))) - 0.16;
        return vec4(1.0, 1.0, 1.0, cover(d * m));
    }
    if (kind == 6 || kind == 7 || kind == 13 || kind == 14) return arrow(kind, u, m);
    if (kind == 4) {
        float r = length(u);
        float a = cover((r - 1.0) * m);
        vec3 rim = vec3(0.82, 0.52, 0.02), face = vec3(1.0, 0.79, 0.22), mark = vec3(1.0, 0.92, 0.55);
        float light = clamp(dot(u, vec2(-0.6, 0.8)) * 0.5 + 0.5, 0.0, 1.0);
        vec3 c = mix(face * 0.9, face * 1.1, light);
        c = mix(c, rim, cover((0.8 - r) * m));
        c = mix(c, rim * 0.9, cover((abs(r - 0.68) - 0.035) * m));
        c = mix(c, mark, cover(sdStar5(u * 2.2 + vec2(0.0, 0.12), 1.0, 0.45) * m / 2.2));
        return vec4(min(c, vec3(1.0)), a);
    }
    if (kind == 15) {
        // A green banknote across the box, with a light border and a coin-like middle.
        vec2 b = vec2(h.x, min(h.y, h.x * 0.55));
        float note = sdRoundBox(q, b, min(b.y * 0.25, 6.0 * uScale));
        vec3 green = vec3(0.26, 0.66, 0.32), light = vec3(0.62, 0.86, 0.55);
        vec3 c = mix(green * 0.8, green, cover(note + 1.2 * uScale));
        c = mix(c, light, cover(abs(note + b.y * 0.22) - b.y * 0.05));
        float middle = length(q) - b.y * 0.5;
        c = mix(c, light, cover(middle));
        c = mix(c, green * 0.85, cover(abs(middle + b.y * 0.12) - b.y * 0.05));
        return vec4(c, cover(note));
    }
    if (kind == 5) {
        float body = sdRoundBox(u - vec2(0.0, -0.35), vec2(0.78, 0.6), 0.16);
        vec2 c = u - vec2(0.0, 0.25);
        float arc = max(abs(length(c) - 0.45) - 0.13, -c.y);
        float legs = min(sdSegment(u, vec2(-0.45, 0.25), vec2(-0.45, -0.1)),
                         sdSegment(u, vec2(0.45, 0.25), vec2(0.45, -0.1))) - 0.13;
        float shackle = min(arc, legs);
        float hole = min(length(u - vec2(0.0, -0.25)) - 0.14,
                         sdBox(u - vec2(0.0, -0.5), vec2(0.06, 0.2)));
        vec3 col = vec3(0.66, 0.70, 0.75);
        col = mix(col, vec3(0.97, 0.72, 0.18), cover(body * m));
        col = mix(col, vec3(0.42, 0.28, 0.06), cover(hole * m) * cover(body * m));
        return vec4(col, cover(min(body, shackle) * m));
    }
#endif
#ifdef PICTURES
    if (kind == 10) {
        vec2 f = vec2(uv.x, 1.0 - uv.y);
        float d = sdRoundBox(q, h, min(m, 4.0 * uScale));
        vec3 c = flagColor(variant, f);
        c = mix(c * 0.6, c, cover(d + 1.5 * uScale));
        return vec4(c, cover(d));
    }
    if (kind == 11) {
        int ears = kAvatarEars[variant];
        vec3 head = kAvatarHead[variant], accent = kAvatarAccent[variant];
        vec3 c = kAvatarBack[variant];
        vec2 e = vec2(abs(u.x), u.y);  // faces are symmetric
        if (ears == 4) c = mix(c, accent, cover((length(u - vec2(0.0, -0.02)) - 0.8) * m));
        float earShape = 1e3;
        if (ears == 0) earShape = sdTriangle(e, vec2(0.18, 0.42), vec2(0.66, 0.3), vec2(0.6, 0.9)) - 0.04;
        if (ears == 1 || ears == 4) earShape = length(e - vec2(0.47, 0.47)) - (ears == 4 ? 0.15 : 0.2);
        if (ears == 2) earShape = length((e - vec2(0.22, 0.62)) * vec2(2.6, 1.0)) - 0.36;
        if (ears == 3) earShape = length(e - vec2(0.3, 0.4)) - 0.2;
        if (ears == 5) earShape = min(sdSegment(u, vec2(0.0, 0.4), vec2(0.0, 0.78)) - 0.04,
                                      length(u - vec2(0.0, 0.82)) - 0.09);
        vec3 earColor = variant == 4 ? accent : (ears == 5 ? accent : head * 0.92);
        c = mix(c, earColor, cover(earShape * m));
        if (ears == 2) c = mix(c, accent, cover((length((e - vec2(0.22, 0.62)) * vec2(2.6, 1.0)) - 0.2) * m));
        vec2 hc = u - vec2(0.0, -0.06);
        float face = ears == 5 ? sdRoundBox(hc, vec2(0.52, 0.46), 0.14) : length(hc * vec2(1.0, 1.08)) - 0.56;
        c = mix(c, head, cover(face * m));
        float muzzle = length((u - vec2(0.0, -0.3)) * vec2(1.0, 1.35)) - 0.27;
        if (ears == 5) muzzle = sdRoundBox(u - vec2(0.0, -0.3), vec2(0.24, 0.08), 0.04);
        c = mix(c, kAvatarMuzzle[variant], cover(muzzle * m));
        if (variant == 4) c = mix(c, accent, cover((length((e - vec2(0.21, 0.0)) * vec2(1.0, 0.8)) - 0.14) * m));
        vec2 eye = ears == 3 ? vec2(0.3, 0.4) : vec2(0.2, 0.02);
        if (ears == 3) c = mix(c, vec3(1.0), cover((length(e - eye) - 0.13) * m));
        c = mix(c, ears == 5 ? vec3(0.25, 0.85, 1.0) : vec3(0.1, 0.08, 0.08),
                cover((length(e - eye) - 0.075) * m));
        c = mix(c, vec3(1.0), cover((length(e - eye - vec2(-0.025, 0.03)) - 0.025) * m));
        if (ears != 5) c = mix(c, vec3(0.2, 0.12, 0.1), cover((length((u - vec2(0.0, -0.2)) * vec2(1.0, 1.4)) - 0.07) * m));
        vec2 s = u - vec2(0.0, -0.22);
        float smile = max(abs(length(s) - 0.16) - 0.025, s.y + 0.07);
        c = mix(c, vec3(0.35, 0.15, 0.12), cover(smile * m));
        return vec4(c, cover((length(u) - 1.0) * m));
    }
#endif
    return vec4(1.0);
}

#endif

void main() {
    vec2 h = vSize * 0.5;
    vec2 q = (vUv - 0.5) * vSize * vec2(1.0, -1.0);
    int kind = int(vParams.x + 0.5);
#if defined(RECT)
    fragColor = vColor;
#elif defined(TEXT)
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#elif defined(ROUND)
    fragColor = vec4(vColor.rgb, vColor.a * roundCover(kind, q, h));
#elif defined(SHINE)
    float centre = mix(-vParams.z, 1.0 + vParams.z, vParams.y);
    float x = vUv.x + (0.5 - vUv.y) * 0.3;
    float band = 1.0 - smoothstep(0.0, max(vParams.z * 0.5, 0.001), abs(x - centre));
    fragColor = vec4(vColor.rgb, vColor.a * band * roundCover(int(vParams.w + 0.5), q, h));
#else
#ifdef ICON
    kind = ICON;  // one icon a program: the other shapes' code is left out, not masked off
#endif
    vec4 s = shape(kind, int(vParams.z + 0.5), q, h, vUv);
    fragColor = vec4(mix(s.rgb, vec3(1.0), vParams.w) * vColor.rgb, vColor.a * s.a);
#endif
}
)";

// Clamps first, so an overbright or negative colour saturates instead of wrapping round in the
// byte. 0.5 gives 127.5, which rounds to 128.
uint8_t unorm(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The shader builds, one per kind of quad. The software renderer runs both sides of a branch
// for every pixel, so each icon has a program of its own (the four arrows share one, which
// turns a single arrow); pictures stay together, being rare.
enum Program {
    // The first five must stay in this order, since kDefines fills them by position. The values
    // also index shaders_, whose size init checks against kPrograms.
    kRect, kText, kRound, kShine, kPictures,
    kStar, kCoin, kLock, kArrows, kCheck, kHeart, kRing, kCash, kReset, kGear,
    kPrograms
};
// The icons with a program each; any other icon is an arrow.
constexpr std::pair<SpriteShape, Program> kIconPrograms[] = {
    {SpriteShape::Star, kStar},   {SpriteShape::Coin, kCoin},   {SpriteShape::Lock, kLock},
    {SpriteShape::Check, kCheck}, {SpriteShape::Heart, kHeart}, {SpriteShape::Ring, kRing},
    {SpriteShape::Cash, kCash},   {SpriteShape::Reset, kReset}, {SpriteShape::Gear, kGear},
};

// The text that follows "#define " at the top of each fragment build, indexed by Program. Each
// entry needs a value, as it selects which branch of the shader's main is compiled.
const std::array<std::string, kPrograms> kDefines = [] {
    std::array<std::string, kPrograms> d{"RECT", "TEXT", "ROUND", "SHINE", "PICTURES"};
    // The line break inside the string starts a second define: ICONS brings in the shape code and
    // ARROWS cuts it down to the arrow. The kind still comes from the vertex, so the four
    // directions can share a draw call.
    d[kArrows] = "ICONS\n#define ARROWS";
    // The number is the enum value the shader compares kind with. Star is 3, so its build reads
    // "#define ICONS", then "#define ICON 3", and kind is a constant there. Changing a SpriteShape
    // value therefore means changing the matching number in the shader text.
    for (auto [shape, program] : kIconPrograms)
        d[program] = "ICONS\n#define ICON " + std::to_string(int(shape));
    return d;
}();

// Picks the build that can draw a shape. Quads whose shapes map to the same program can share a
// batch, so a rounded panel followed by a circle needs no switch.
int programFor(SpriteShape s) {
    switch (s) {
        case SpriteShape::Rect:
            return kRect;
        case SpriteShape::Rounded:
        case SpriteShape::Circle:
            return kRound;
        case SpriteShape::Text:
            return kText;
        case SpriteShape::Shine:
            return kShine;
        case SpriteShape::Flag:
        case SpriteShape::Avatar:
            return kPictures;
        // Icons are looked up in the table, and what is not found there goes to the arrow program.
        // A new shape without a case or a table row would come out as a down arrow, because the
        // shader's arrow() takes any kind but 6, 7 and 13 as down.
        default:
            for (auto [shape, program] : kIconPrograms)
                if (shape == s) return program;
            return kArrows;
    }
}

// A shine's mask: the outline of a rectangle, rounded rectangle or circle (other shapes shine
// as their rounded box).
SpriteShape shineMask(SpriteShape s) {
    // These are the three outlines roundCover can tell apart: 0 covers the full quad, 2 is a
    // circle and any other kind is the rounded box.
    return s == SpriteShape::Rect || s == SpriteShape::Circle ? s : SpriteShape::Rounded;
}

}  // namespace

// Deletes through the GlApi given to init, so that object must outlive the batch.
UiBatch::~UiBatch() { release(); }

// Builds every program, then records the vertex layout in a vertex array object, so later frames
// only have to bind it. It stops at the first program that fails, with the message in error and no
// buffers created yet; release copes with that state because it skips zero handles.
bool UiBatch::init(const GlApi& gl, std::string& error) {
    // The header cannot see the Program enum and writes the array size as a plain number; this
    // stops the build when the two drift apart.
    static_assert(sizeof(shaders_) / sizeof(Shader) == kPrograms);
    gl_ = &gl;
    // The name for error messages is the first line of the define text, so it stays on one line:
    // "interface RECT", or "interface ICONS" for an icon program.
    for (int i = 0; i < kPrograms; ++i)
        if (!shaders_[i].build(gl, "interface " + kDefines[i].substr(0, kDefines[i].find('\n')), kVertex,
                               "#define " + kDefines[i] + "\n" + kFragment, error))
            return false;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    // The vertex array must be bound before the attributes are set, since it records them, and the
    // buffer must be bound too, because each VertexAttribPointer call remembers the buffer bound
    // at that moment.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // With four-byte floats a vertex is 44 bytes: position at 0, texture coordinates at 8, colour
    // at 16, size at 20 and parameters at 28.
    auto stride = GLsizei(sizeof(Vertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, x));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, u));
    gl.EnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0. This keeps a colour
    // at four bytes instead of sixteen.
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, rgba));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, w));
    gl.EnableVertexAttribArray(4);
    // Reads kind, a, b and c as one vec4, so these four members must stay next to each other and
    // in this order in Vertex.
    gl.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, kind));
    gl.BindVertexArray(0);
    return true;
}

// Can be called again without effect, as the first call clears gl_. The GL context must still be
// current for the deletes. Drawing afterwards needs a new init, since the drawing methods go
// through gl_.
void UiBatch::release() {
    if (!gl_) return;
    if (vao_) gl_->DeleteVertexArrays(1, &vao_);
    if (vbo_) gl_->DeleteBuffers(1, &vbo_);
    vao_ = vbo_ = 0;
    gl_ = nullptr;
}

// Starts a frame: drops leftover vertices, clears the counters and the clip, loads the frame's
// uniforms and sets the GL state through resume. The atlas texture is kept for the whole frame and
// bound again by each resume.
void UiBatch::begin(int width, int height, float uiScale, GLuint atlas) {
    const GlApi& gl = *gl_;
    // The vertex shader divides by the screen size, so a minimised window of size 0 is treated as
    // 1 pixel.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    atlas_ = atlas;
    quads_ = batches_ = 0;
    vertices_.clear();
    clip_.reset();
    // Uniform values belong to a program, so each one needs its own copy. A build that does not
    // use a name, such as uAtlas outside the text program, gets location -1, which GL ignores.
    for (Shader& sh : shaders_) {
        sh.use();
        gl.Uniform2f(sh.uniform("uScreen"), float(width_), float(height_));
        gl.Uniform1f(sh.uniform("uScale"), uiScale);
        gl.Uniform1i(sh.uniform("uAtlas"), 0);
    }
    // The loop bound programs without going through use, so current_ no longer tells the truth. -1
    // marks it as unknown and makes resume bind one afresh.
    current_ = -1;
    resume();
}

// Sets all GL state the batch relies on, without assuming anything about what was there before.
// The queue must be empty on entry, which begin and pause see to: use flushes, and at that point
// the vertex array and buffer are not bound yet.
void UiBatch::resume() {
    const GlApi& gl = *gl_;
    gl.Viewport(0, 0, width_, height_);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Colour is mixed by source alpha, but alpha itself is added with factor one, so the target
    // gathers coverage. Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75; with the colour factors
    // it would stay at 0.5.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Remembers the program, or takes the first one at the start of a frame, then clears current_.
    // Otherwise use would see no change and return while a foreign program is still bound.
    int program = current_ < 0 ? 0 : current_;
    current_ = -1;
    use(program);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, atlas_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The copy is needed: setClip compares its argument with clip_, so passing clip_ itself would
    // look like no change and the scissor box would not be set again.
    auto clip = clip_;
    clip_.reset();
    // With no clip, setClip finds null equal to null and returns early, so a scissor test left on
    // by other drawing has to be switched off here.
    gl.Disable(GL_SCISSOR_TEST);
    setClip(clip);
}

// Limits the quads that follow to a rectangle, or to nothing when null. Asking for the clip
// already in force costs nothing, so callers can set it for each element without breaking up
// batches.
void UiBatch::setClip(const std::optional<Rect>& clip) {
    if (clip == clip_) return;
    // The queued quads were given under the old clip and must be drawn before the scissor box
    // changes.
    flush();
    clip_ = clip;
    const GlApi& gl = *gl_;
    if (!clip) {
        gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    // Scissor boxes count from the bottom-left corner.
    int x0 = int(std::floor(clip->x)), y0 = int(std::floor(clip->y));
    // Rounds outwards so that partly covered pixels stay visible. A clip with y = 10.5 and h = 20
    // on a screen 100 high spans rows 10 to 31, which makes a box starting at 100 - 31 = 69 with
    // height 21.
    int x1 = int(std::ceil(clip->x + clip->w)), y1 = int(std::ceil(clip->y + clip->h));
    gl.Enable(GL_SCISSOR_TEST);
    // GL refuses a negative width or height and would keep the previous box. Zero is valid and
    // hides everything, which suits a clip that has shrunk to nothing.
    gl.Scissor(x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Switches program. The flush comes before current_ changes and the new program is bound, so the
// queued quads are drawn with the one they were made for. Since nothing is sorted, a rectangle, a
// glyph and another rectangle take three draw calls.
void UiBatch::use(int program) {
    if (program == current_) return;
    flush();
    current_ = program;
    shaders_[program].use();
}

// Common path of all quads. r is the area covered, the u and v values are its corners in texture
// or shape space, and kind, a, b and cc reach the shader as vParams, whose meaning depends on the
// program. fullWidth is the width the shape is laid out for, which can be more than r.w.
void UiBatch::push(const Rect& r, float u0, float v0, float u1, float v1, Color c, float kind,
                   float a, float b, float cc, int program, float fullWidth) {
    // Comes before use, so an invisible quad neither splits a batch nor counts in quads_.
    if (r.empty() || c.a <= 0.001f) return;
    use(program);
    // All six corners share colour, size and parameters, so the shader's interpolation leaves
    // these values constant across the quad.
    Vertex base{0, 0, 0, 0, {unorm(c.r), unorm(c.g), unorm(c.b), unorm(c.a)}, fullWidth, r.h, kind, a, b, cc};
    auto at = [&](float x, float y, float u, float v) {
        Vertex vx = base;
        vx.x = x, vx.y = y, vx.u = u, vx.v = v;
        vertices_.push_back(vx);
    };
    // Two triangles, top-left, top-right, bottom-right and top-left, bottom-right, bottom-left,
    // with v0 on the upper edge. There is no index buffer, so two corners are stored twice.
    at(r.x, r.y, u0, v0);
    at(r.x + r.w, r.y, u1, v0);
    at(r.x + r.w, r.y + r.h, u1, v1);
    at(r.x, r.y, u0, v0);
    at(r.x + r.w, r.y + r.h, u1, v1);
    at(r.x, r.y + r.h, u0, v1);
    ++quads_;
}

void UiBatch::shape(const Rect& r, Color color, const QuadStyle& s) {
    // A partial fill draws the left part of the quad, with the shape laid out over the whole.
    float fill = std::clamp(s.fill, 0.0f, 1.0f);
    // At fill 0.25 a quad 200 wide becomes 50 wide with u from 0 to 0.25, while the shader still
    // gets 200 as the width. Its distance from the centre then runs from -100 to -50, so the left
    // corners stay round and the right side is a straight cut.
    Rect part = r;
    part.w *= fill;
    // The shader reads the variant from the third parameter and the silhouette flag from the
    // fourth. A flag of 1 replaces the shape's own colours by white, which leaves the quad colour
    // and the shape's coverage.
    push(part, 0, 0, fill, 1, color, float(int(s.shape)), fill, float(s.variant),
         s.silhouette ? 1.0f : 0.0f, programFor(s.shape), r.w);
}

// Here u and v are atlas coordinates, and the text program takes the red channel as coverage. The
// colour comes from the vertex alone, so glyphs of different colours can share a batch.
void UiBatch::glyph(const Rect& r, float u0, float v0, float u1, float v1, Color color) {
    push(r, u0, v0, u1, v1, color, float(int(SpriteShape::Text)), 0, 0, 0, kText, r.w);
}

// The phase moves the centre of the band from -width to 1 + width in units of the quad's width:
// with width 0.2 it goes from -0.2 at phase 0, through 0.5 halfway, to 1.2 at phase 1. The band is
// slanted and fades out at half the width on either side.
void UiBatch::shine(const Rect& r, Color color, float phase, float width, SpriteShape mask) {
    push(r, 0, 0, 1, 1, color, float(int(SpriteShape::Shine)), phase, std::clamp(width, 0.01f, 1.0f),
         float(int(shineMask(mask))), kShine, r.w);
}

// Draws the queue as one call with the current program, clip and texture. It binds nothing itself
// and relies on the vertex array and buffer that resume bound, so it belongs between begin and
// end.
void UiBatch::flush() {
    // use and setClip flush on every change, often with nothing queued; such calls must not reach
    // GL or count as a batch.
    if (vertices_.empty()) return;
    const GlApi& gl = *gl_;
    size_t bytes = vertices_.size() * sizeof(Vertex);
    // A fresh store each time, so the driver need not wait for the previous draw to finish.
    capacity_ = std::max(bytes, capacity_);
    // The store keeps the largest size used so far. After a batch of 60 vertices, 2640 bytes, a
    // batch of 6 still asks for 2640 but uploads only its own 264.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    vertices_.clear();
    ++batches_;
}

// The last batch goes out first, while its clip still holds. The scissor test is then switched
// off, because it would also limit later clears and draws of other code.
void UiBatch::end() {
    flush();
    gl_->Disable(GL_SCISSOR_TEST);
    gl_->BindVertexArray(0);
}

}  // namespace zb::gl
