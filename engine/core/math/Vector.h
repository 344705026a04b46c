/*
 * Value types whose operators work component by component. Binary operators return a new vector,
 * and the compound ones change this vector and return it, so calls can be chained. == compares
 * exactly. equalsEpsilon and equals accept a difference on each axis up to a tolerance:
 * kRoundingError from MathUtil for vector2d, and a tolerance the caller passes for vector3d.
 */
#pragma once

// 2-D and 3-D float vectors.

#include "engine/core/base/Types.h"
#include "engine/core/math/MathUtil.h"

#include <cmath>

namespace qe {

struct vector2d
{
    f32 x;
    f32 y;

    constexpr vector2d() : x(0.0f), y(0.0f) {}
    constexpr vector2d(f32 x_, f32 y_) : x(x_), y(y_) {}

    // Scales to unit length; a zero vector stays zero.
    void normalize()
    {
        // The squared length is tested exactly against zero, which keeps the division from
        // producing infinities. A very short nonzero vector is still scaled. Example: (3, 4) gives
        // lengthSq 25 and inv 0.2, so the result is (0.6, 0.8).
        const f32 lengthSq = x * x + y * y;
        if (lengthSq != 0.0f)
        {
            const f32 inv = 1.0f / std::sqrt(lengthSq);
            x *= inv;
            y *= inv;
        }
    }

    // Exact comparison of both components.
    constexpr bool operator==(const vector2d& other) const
    {
        return x == other.x && y == other.y;
    }

    // Each component of other lies in [this - kRoundingError, this + kRoundingError].
    constexpr bool equalsEpsilon(const vector2d& other) const
    {
        // The tolerance is absolute and both bounds are inclusive, so large coordinates get no
        // wider margin than small ones.
        return other.x >= x - kRoundingError && other.x <= x + kRoundingError
            && other.y >= y - kRoundingError && other.y <= y + kRoundingError;
    }

    constexpr vector2d operator+(const vector2d& o) const { return vector2d(x + o.x, y + o.y); }
    constexpr vector2d operator-(const vector2d& o) const { return vector2d(x - o.x, y - o.y); }
    constexpr vector2d operator-() const { return vector2d(-x, -y); }
    // This only scales with the scalar on the right; the free operator below covers s * v.
    constexpr vector2d operator*(f32 s) const { return vector2d(x * s, y * s); }

    constexpr vector2d& operator+=(const vector2d& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }

    constexpr vector2d& operator-=(const vector2d& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    constexpr vector2d& operator*=(f32 s)
    {
        x *= s;
        y *= s;
        return *this;
    }
};

// Lets a scalar stand on the left, with the same result as v * s.
constexpr vector2d operator*(f32 s, const vector2d& v)
{
    return v * s;
}

struct vector3d
{
    f32 x;
    f32 y;
    f32 z;

    constexpr vector3d() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr vector3d(f32 x_, f32 y_, f32 z_) : x(x_), y(y_), z(z_) {}

    // Exact comparison of all components.
    constexpr bool operator==(const vector3d& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }

    // Each component of other lies in [this - tolerance, this + tolerance].
    constexpr bool equals(const vector3d& other, f32 tolerance) const
    {
        // With tolerance 0 this acts like ==. A negative tolerance makes every bound impossible,
        // so the result is false.
        return other.x >= x - tolerance && other.x <= x + tolerance
            && other.y >= y - tolerance && other.y <= y + tolerance
            && other.z >= z - tolerance && other.z <= z + tolerance;
    }

    constexpr vector3d operator+(const vector3d& o) const { return vector3d(x + o.x, y + o.y, z + o.z); }
    constexpr vector3d operator-(const vector3d& o) const { return vector3d(x - o.x, y - o.y, z - o.z); }
    constexpr vector3d operator-() const { return vector3d(-x, -y, -z); }
    constexpr vector3d operator*(f32 s) const { return vector3d(x * s, y * s, z * s); }

    constexpr vector3d& operator+=(const vector3d& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }

    constexpr vector3d& operator-=(const vector3d& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    // Returns this vector, so that scaling can be chained or used inside an expression.
    constexpr vector3d& operator*=(f32 s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

constexpr vector3d operator*(f32 s, const vector3d& v)
{
    return v * s;
}

} // namespace qe
