/*
 * Builds and searches property tables, and routes ReflectiveObject's access by name and by index
 * through the table its class returns. A by-name call resolves the name to an index with
 * findProperty, then uses the same index path. The index path checks bounds and calls the entry's
 * setter or getter. A missing name gives -1, which the bounds check turns into false.
 */
#include "engine/scene/nodes/Reflection.h"

namespace qe {

PropertyTable makePropertyTable(const PropertyTable& base, std::initializer_list<PropertyTableEntry> entries)
{
    PropertyTable table;
    // Sizes the storage once for both parts, for example 12 inherited entries plus 2 new ones
    // reserve 14, before the two copies append base first and entries after.
    table.reallocate(base.size() + static_cast<u32>(entries.size()));
    for (const PropertyTableEntry& entry : base)
        table.push_back(entry);
    for (const PropertyTableEntry& entry : entries)
        table.push_back(entry);
    return table;
}

s32 findProperty(const PropertyTable& table, const string& name)
{
    for (u32 i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<s32>(i);
    return -1;
}

ReflectiveObject::~ReflectiveObject() = default;

const PropertyTable& ReflectiveObject::getPropertyTable() const
{
    // A function-local static, so the empty table is built on first use and shared by every call;
    // classes with properties override this method with their own table.
    static const PropertyTable table;
    return table;
}

bool ReflectiveObject::setProperty(const string& name, const PropertyDataRef& value)
{
    return setPropertyAt(findProperty(getPropertyTable(), name), value);
}

bool ReflectiveObject::getProperty(const string& name, PropertyDataRef& out) const
{
    return getPropertyAt(findProperty(getPropertyTable(), name), out);
}

bool ReflectiveObject::setPropertyAt(s32 index, const PropertyDataRef& value)
{
    const PropertyTable& table = getPropertyTable();
    // Catches the -1 that findProperty returns for an unknown name as well as any index past the
    // end, so the table is never indexed out of range.
    if (index < 0 || static_cast<u32>(index) >= table.size())
        return false;
    table[static_cast<u32>(index)].setter(this, value);
    return true;
}

bool ReflectiveObject::getPropertyAt(s32 index, PropertyDataRef& out) const
{
    const PropertyTable& table = getPropertyTable();
    if (index < 0 || static_cast<u32>(index) >= table.size())
        return false;
    table[static_cast<u32>(index)].getter(out, this);
    return true;
}

IPropertyAccess::~IPropertyAccess() = default;

void IPropertyAccess::writeProperties(Properties&) const
{
}

void IPropertyAccess::readProperties(Properties&)
{
}

} // namespace qe
