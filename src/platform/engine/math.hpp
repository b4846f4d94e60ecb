/*
 * Plain value types whose operators take and return copies, with no shared state.
 * Quat::axisAngle() builds the single-axis turns that euler() multiplies together, and toEuler()
 * takes the product apart again. Rotating a vector and inverse() both assume a unit quaternion,
 * which normalized() restores after rounding drift.
 */
#pragma once
// Small value types shared by every platform folder: vectors, quaternions, colours.
// Rotations are unit quaternions; Euler angles are degrees, applied Z, then X, then Y
// (yaw about +Y last), with +Y up, +Z forward and +X right.

#include <cmath>

namespace zb {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3, Vec3) = default;
};

// Four floats taken together, such as an impact point with its force in w.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4, Vec4) = default;
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
// A zero vector comes back as zero instead of dividing by zero, so callers cannot count on unit
// length for such input.
inline Vec3 normalize(Vec3 a) {
    float l = length(a);
    return l > 0 ? a / l : Vec3{};
}
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: 0 gives a, 1 gives b, and 1.5 lands half the distance beyond b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    // The axis may have any length except zero, which leaves no direction to turn about.
    static Quat axisAngle(Vec3 axis, float radians) {
        Vec3 n = normalize(axis);
        // Half the angle is used because rotating a vector applies the quaternion twice. A turn of
        // 90 degrees about Y gives y and w of about 0.707.
        float s = std::sin(radians * 0.5f);
        return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
    }
    static Quat euler(Vec3 degrees);  // Z, then X, then Y
    Vec3 toEuler() const;             // degrees, each in [0, 360)

    // a * b turns by b first and then by a, so a parent's rotation belongs on the left.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        // Equals q * v * inverse(q) for unit q, with fewer multiplications. For 90 degrees about Y
        // and v = (0, 0, 1), t is about (1.414, 0, 0), v + t * w is (1, 0, 1) and cross(u, t) is
        // (0, 0, -1), so forward turns to (1, 0, 0), which is right.
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * q.w + cross(u, t);
    }
    // This is the conjugate, which equals the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 0 ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Compares components exactly, so q and -q are unequal although they turn vectors alike.
    friend bool operator==(Quat, Quat) = default;
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

inline Quat Quat::euler(Vec3 d) {
    Quat qx = axisAngle({1, 0, 0}, d.x * kDegToRad);
    Quat qy = axisAngle({0, 1, 0}, d.y * kDegToRad);
    Quat qz = axisAngle({0, 0, 1}, d.z * kDegToRad);
    return qy * qx * qz;
}

inline Vec3 Quat::toEuler() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        // fmod keeps the sign of its input: -450 becomes -90 and is then raised to 270.
        return r < 0 ? r + 360.0f : r;
    };
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1 or -1, where asin would return NaN.
    sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
    float ax = std::asin(sinX);
    float ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    return {wrap(ax * kRadToDeg), wrap(ay * kRadToDeg), wrap(az * kRadToDeg)};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

}  // namespace zb
