#pragma once

// Turns the type name of an XML element ("int", "atlasTexture" ...) into a new,
// empty property value of that type. Type names compare exactly and
// case-sensitively. A new registry knows the sixteen built-in types.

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

    // Adds the pair unless the name is registered already: the first
    // factory of a name stays.
    void registerType(const stringw& typeName, Factory factory);

    // A new value of the type, or none for a name that is not registered.
    PropertyDataRef create(const stringw& typeName, IContentLoader* loader) const;

private:
    map<stringw, Factory> m_factories;
};

// The registry property sets create their values with when they read XML:
// the one the engine services own.
PropertyTypeRegistry& getPropertyTypeRegistry();

} // namespace qe
