/*
 * Fills a name-to-factory map with the built-in property kinds and makes empty values from it by
 * name. A content loader is passed through only to the resource kinds. The engine services hold
 * the registry that the free getPropertyTypeRegistry hands out.
 */
#include "engine/scene/properties/PropertyTypeRegistry.h"

#include "engine/core/system/EngineServices.h"

#include "engine/scene/properties/PropertyDataProperties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/scene/properties/PropertyDataText.h"

namespace qe {

namespace {

// A plain value ignores the loader.
template <typename T>
PropertyDataRef makeEmpty(IContentLoader*)
{
    return makeRef<T>();
}

// Resource values take the loader in their constructor, and a null loader is passed on as given.
template <typename T>
PropertyDataRef makeEmptyResource(IContentLoader* loader)
{
    return makeRef<T>(loader);
}

} // namespace

PropertyTypeRegistry::PropertyTypeRegistry()
{
    // Registered first, at construction, so these names keep their built-in kinds: a later
    // registerType with the same name is ignored.
    registerType(stringw(u"bool"), &makeEmpty<CPropertyDataBool>);
    registerType(stringw(u"int"), &makeEmpty<CPropertyDataInt>);
    registerType(stringw(u"float"), &makeEmpty<CPropertyDataFloat>);
    registerType(stringw(u"color"), &makeEmpty<CPropertyDataColor>);
    registerType(stringw(u"colorf"), &makeEmpty<CPropertyDataColorf>);
    registerType(stringw(u"vector2d"), &makeEmpty<CPropertyDataVector2d>);
    registerType(stringw(u"vector3d"), &makeEmpty<CPropertyDataVector3d>);
    registerType(stringw(u"rect"), &makeEmpty<CPropertyDataRect>);
    registerType(stringw(u"string"), &makeEmpty<CPropertyDataString>);
    registerType(stringw(u"stringw"), &makeEmpty<CPropertyDataStringW>);
    registerType(stringw(u"stringwArray"), &makeEmpty<CPropertyDataStringWArray>);
    registerType(stringw(u"font"), &makeEmptyResource<CPropertyDataFont>);
    registerType(stringw(u"atlasTexture"), &makeEmptyResource<CPropertyDataAtlasTexture>);
    registerType(stringw(u"filePath"), &makeEmptyResource<CPropertyDataFilePath>);
    registerType(stringw(u"sound"), &makeEmptyResource<CPropertyDataSound>);
    registerType(stringw(u"properties"), &makeEmpty<CPropertyDataProperties>);
}

void PropertyTypeRegistry::registerType(const stringw& typeName, Factory factory)
{
    // A null factory is never stored, so create never calls through a null pointer.
    if (factory)
        m_factories.insertUnique(typeName, factory);
}

PropertyDataRef PropertyTypeRegistry::create(const stringw& typeName, IContentLoader* loader) const
{
    const Factory* factory = m_factories.findValue(typeName);
    // Each call makes a new value. An unknown name yields a null reference, and the loader goes
    // unused.
    return factory ? (*factory)(loader) : PropertyDataRef();
}

PropertyTypeRegistry* EngineServices::getPropertyTypeRegistry()
{
    return made(m_propertyTypes);
}

PropertyTypeRegistry& getPropertyTypeRegistry()
{
    // Assumes the engine services exist and hand out a registry, because the result is
    // dereferenced without a check.
    return *EngineServices::instance()->getPropertyTypeRegistry();
}

} // namespace qe
