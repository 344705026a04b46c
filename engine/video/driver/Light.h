#pragma once

// One dynamic light as the drivers take it with addLight.

#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace qe {

enum class LightType : s32
{
    Point = 0,
    Spot = 1,
    Directional = 2,
};

struct Light
{
    colorf ambient;
    colorf diffuse;
    colorf specular;
    vector3d attenuation; // constant, linear, quadratic
    f32 radius = 0.0f;
    f32 outerCone = 0.0f; // degrees
    f32 innerCone = 0.0f; // degrees
    f32 falloff = 0.0f;
    u8 reserved = 0; // carried along; no driver reads it
    LightType type = LightType::Point;
    vector3d position;
    vector3d direction;
};

} // namespace qe
