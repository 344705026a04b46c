#pragma once

// How the nodes' atlas images and fonts travel in property values, so that
// their setters and getters go straight into the reflection tables: a value
// of another type, or one holding another kind of resource, reads as null.

#include "engine/scene/nodes/Reflection.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/video/content/fonts/Font.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

template <>
struct PropertyValueTraits<AtlasImage*>
{
    static AtlasImage* read(const PropertyDataRef& value)
    {
        if (!value || value->getTypeId() != CPropertyDataAtlasTexture::kTypeId)
            return nullptr;
        return dynamic_cast<AtlasImage*>(static_cast<const CPropertyDataAtlasTexture*>(value.get())->getImage());
    }
    static PropertyDataRef make(AtlasImage* image) { return makeAtlasTextureProperty(image); }
};

template <>
struct PropertyValueTraits<Font*>
{
    static Font* read(const PropertyDataRef& value)
    {
        if (!value || value->getTypeId() != CPropertyDataFont::kTypeId)
            return nullptr;
        return dynamic_cast<Font*>(static_cast<const CPropertyDataFont*>(value.get())->getFont());
    }
    static PropertyDataRef make(Font* font) { return makeRef<CPropertyDataFont>(font); }
};

} // namespace qe
