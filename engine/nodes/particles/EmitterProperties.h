#pragma once

// Reading the emitters' values from property sets: a value read only when
// its name is present, and the atlas image of a value.

#include "engine/core/base/Types.h"
#include "engine/scene/nodes/Reflection.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

// The image of an "atlasTexture" value; null for no value, a value of
// another type, or another kind of image.
AtlasImage* propertyToAtlasImage(const PropertyDataRef& value);

// Sets out from the value under name when set has the name (a value of
// another type reads as T's zero); false, out unchanged, when it has not.
template <typename T>
bool readPresentProperty(const Properties& set, const char* name, T& out)
{
    const s32 index = set.indexOf(string(name));
    if (index < 0)
        return false;
    out = PropertyValueTraits<T>::read(set.getAt(static_cast<u32>(index)));
    return true;
}

} // namespace qe
