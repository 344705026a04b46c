#pragma once

// Properties by name. Each reflective class (nodes, states, animators) lists
// its properties in a static table of {name, setter, getter}, through which
// animators read and set them. IPropertyAccess is the other view: the values
// an object saves to and loads from a property set. Tables are built on first
// use and never change; main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/scene/properties/PropertyDataText.h"

#include <initializer_list>
#include <type_traits>

namespace qe {

class Properties;
class ReflectiveObject;

// Applies value to the object without keeping it. A missing value or one of
// another type applies the property's zero value; a name (NameId) takes the
// text of the value, whatever its type.
using PropertySetter = void (*)(ReflectiveObject* object, const PropertyDataRef& value);
// Puts a new value with the property's current setting in out.
using PropertyGetter = void (*)(PropertyDataRef& out, const ReflectiveObject* object);

struct PropertyTableEntry
{
    string name; // compared exactly (case-sensitive)
    PropertySetter setter;
    PropertyGetter getter;
};

using PropertyTable = array<PropertyTableEntry>;

// A copy of base followed by entries, in order; a name base has already gets
// a second entry, which lookups never reach. A class builds its table once,
// from its base's (called qualified, so without virtual dispatch):
//
//     static const PropertyTable table = makePropertyTable(BaseNode::getPropertyTable(), {
//         propertyEntry<&SpriteNode::getFrame, &SpriteNode::setFrame>("Frame"),
//         fieldPropertyEntry<&SpriteNode::m_flipped>("Flipped"),
//     });
PropertyTable makePropertyTable(const PropertyTable& base, std::initializer_list<PropertyTableEntry> entries);

// Index of the first entry named exactly name; -1 when there is none.
s32 findProperty(const PropertyTable& table, const string& name);

class ReflectiveObject
{
public:
    virtual ~ReflectiveObject();

    // The class's table; empty for ReflectiveObject itself.
    virtual const PropertyTable& getPropertyTable() const;

    // Setting and getting by name through the table's first entry of that
    // name. False (and out left empty) when no entry has the name.
    bool setProperty(const string& name, const PropertyDataRef& value);
    bool getProperty(const string& name, PropertyDataRef& out) const;

    // The same by table index, as animators do once they have resolved a
    // name; false for an index outside the table.
    bool setPropertyAt(s32 index, const PropertyDataRef& value);
    bool getPropertyAt(s32 index, PropertyDataRef& out) const;
};

// The persistent values of nodes, states and animators; both do nothing here.
class IPropertyAccess
{
public:
    virtual ~IPropertyAccess();

    // Adds to set each persistent value that is not at its default.
    virtual void writeProperties(Properties& set) const;

    // Takes the values that set holds; absent ones leave their field unchanged.
    virtual void readProperties(Properties& set);
};

// How a C++ value type travels in a property value: read gives the zero value
// for a missing value or one of another type; make wraps a value.
template <typename T>
struct PropertyValueTraits;

namespace detail {

template <typename Data, typename T>
T readTypedProperty(const PropertyDataRef& value, const T& zero)
{
    if (value && value->getTypeId() == Data::kTypeId)
        return static_cast<const Data*>(value.get())->getValue();
    return zero;
}

// The traits of the type a plain value class Data holds; its zero value is
// the type's default.
template <typename Data>
struct PlainPropertyValueTraits
{
    using Type = typename Data::ValueType;
    static Type read(const PropertyDataRef& v) { return readTypedProperty<Data>(v, Type()); }
    static PropertyDataRef make(const Type& value) { return makeRef<Data>(value); }
};

} // namespace detail

template <>
struct PropertyValueTraits<bool> : detail::PlainPropertyValueTraits<CPropertyDataBool>
{
};

template <>
struct PropertyValueTraits<s32> : detail::PlainPropertyValueTraits<CPropertyDataInt>
{
};

template <>
struct PropertyValueTraits<f32> : detail::PlainPropertyValueTraits<CPropertyDataFloat>
{
};

template <>
struct PropertyValueTraits<color> : detail::PlainPropertyValueTraits<CPropertyDataColor>
{
};

template <>
struct PropertyValueTraits<colorf> : detail::PlainPropertyValueTraits<CPropertyDataColorf>
{
};

template <>
struct PropertyValueTraits<vector2d> : detail::PlainPropertyValueTraits<CPropertyDataVector2d>
{
};

template <>
struct PropertyValueTraits<vector3d> : detail::PlainPropertyValueTraits<CPropertyDataVector3d>
{
};

template <>
struct PropertyValueTraits<rect> : detail::PlainPropertyValueTraits<CPropertyDataRect>
{
};

template <>
struct PropertyValueTraits<string> : detail::PlainPropertyValueTraits<CPropertyDataString>
{
};

template <>
struct PropertyValueTraits<stringw> : detail::PlainPropertyValueTraits<CPropertyDataStringW>
{
};

// Names accept the text of any value; they travel as "string" values.
template <>
struct PropertyValueTraits<NameId>
{
    static NameId read(const PropertyDataRef& v) { return propertyToNameId(v); }
    static PropertyDataRef make(NameId value) { return makeStringProperty(value); }
};

namespace detail {

template <typename Method>
struct PropertySetterTraits;

template <typename Class, typename Value>
struct PropertySetterTraits<void (Class::*)(Value)>
{
    using Object = Class;
    using Type = std::remove_cvref_t<Value>;
};

template <typename Method>
struct PropertyGetterTraits;

template <typename Class, typename Result>
struct PropertyGetterTraits<Result (Class::*)() const>
{
    using Object = Class;
    using Type = std::remove_cvref_t<Result>;
};

template <typename Field>
struct PropertyFieldTraits;

template <typename Class, typename Value>
struct PropertyFieldTraits<Value Class::*>
{
    using Object = Class;
    using Type = Value;
};

// The reflective object as Class; the table guarantees the class, so the cast
// is unchecked. ReflectiveObject must be a non-virtual base of Class.
template <typename Class>
Class* asReflected(ReflectiveObject* object)
{
    static_assert(std::is_base_of_v<ReflectiveObject, Class>, "a property belongs to a reflective class");
    return static_cast<Class*>(object);
}

template <typename Class>
const Class* asReflected(const ReflectiveObject* object)
{
    static_assert(std::is_base_of_v<ReflectiveObject, Class>, "a property belongs to a reflective class");
    return static_cast<const Class*>(object);
}

} // namespace detail

// The setter that calls Setter (a member void (Class::*)(T) or (const T&)).
template <auto Setter>
void propertySetter(ReflectiveObject* object, const PropertyDataRef& value)
{
    using Traits = detail::PropertySetterTraits<decltype(Setter)>;
    (detail::asReflected<typename Traits::Object>(object)->*Setter)(
        PropertyValueTraits<typename Traits::Type>::read(value));
}

// The getter that calls Getter (a member T (Class::*)() const).
template <auto Getter>
void propertyGetter(PropertyDataRef& out, const ReflectiveObject* object)
{
    using Traits = detail::PropertyGetterTraits<decltype(Getter)>;
    out = PropertyValueTraits<typename Traits::Type>::make((detail::asReflected<typename Traits::Object>(object)->*Getter)());
}

// Setter and getter of a plain data member.
template <auto Field>
void fieldPropertySetter(ReflectiveObject* object, const PropertyDataRef& value)
{
    using Traits = detail::PropertyFieldTraits<decltype(Field)>;
    detail::asReflected<typename Traits::Object>(object)->*Field = PropertyValueTraits<typename Traits::Type>::read(value);
}

template <auto Field>
void fieldPropertyGetter(PropertyDataRef& out, const ReflectiveObject* object)
{
    using Traits = detail::PropertyFieldTraits<decltype(Field)>;
    out = PropertyValueTraits<typename Traits::Type>::make(detail::asReflected<typename Traits::Object>(object)->*Field);
}

// A table entry from a getter and a setter member function.
template <auto Getter, auto Setter>
PropertyTableEntry propertyEntry(const char* name)
{
    return PropertyTableEntry{string(name), &propertySetter<Setter>, &propertyGetter<Getter>};
}

// A table entry reading and writing a data member directly.
template <auto Field>
PropertyTableEntry fieldPropertyEntry(const char* name)
{
    return PropertyTableEntry{string(name), &fieldPropertySetter<Field>, &fieldPropertyGetter<Field>};
}

} // namespace qe
