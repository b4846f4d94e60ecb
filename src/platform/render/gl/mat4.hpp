#pragma once
// Column-major 4x4 matrices for the renderer, in the engine's axes (+X right, +Y up, +Z
// forward). View matrices turn that into OpenGL's eye space, which looks down -Z.

#include <array>

#include "platform/engine/math.hpp"

namespace zb::gl {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[size_t(col * 4 + row)]; }
    float at(int row, int col) const { return m[size_t(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 transformPoint(Vec3 p) const;  // with the perspective divide
    Vec3 transformDirection(Vec3 d) const;
};

Mat4 translation(Vec3 t);
Mat4 rotation(Quat q);
Mat4 scaling(Vec3 s);
Mat4 trs(Vec3 t, Quat r, Vec3 s);
// Eye space from a camera placed at `position` turned by `rotation`.
Mat4 viewMatrix(Vec3 position, Quat rotation);
// fovY in degrees; depth maps to [-1, 1] as OpenGL expects.
Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
Mat4 inverse(const Mat4& a);  // identity for a singular matrix
Mat4 transpose(const Mat4& a);

}  // namespace zb::gl
