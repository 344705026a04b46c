#pragma once

// Makes an empty property value from the type name an XML element carries
// ("int", "atlasTexture" ...), matched case-sensitively. It starts out knowing
// the engine's sixteen types; the engine services own the one in use.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/PropertyData.h"

namespace qe {

class PropertyTypeRegistry : public ReferenceCounted
{
public:
    // Makes an empty value; only resource values use the loader (may be null).
    using Factory = PropertyDataRef (*)(IContentLoader* loader);

    // Registers the sixteen built-in types.
    PropertyTypeRegistry();

    // The first factory registered for a name stays; later ones are ignored.
    void registerType(const stringw& typeName, Factory factory);

    // A new, empty value of that type; null for an unknown name.
    PropertyDataRef create(const stringw& typeName, IContentLoader* loader) const;

private:
    map<stringw, Factory> m_factories;
};

// The registry property sets create their values with when they read XML:
// the one the engine services own.
PropertyTypeRegistry& getPropertyTypeRegistry();

} // namespace qe
