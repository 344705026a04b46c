#pragma once

// Interned names: each text is kept once in a process-wide registry and
// passed around as a small id, numbered from 1 as texts first appear. The
// empty name is -1 and 0 is never used; ids compare unsigned, so the empty
// name sorts last. Registries only grow.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"

namespace qe {

// A registry of texts of one string kind; NameRegistry and
// ResourceGroupRegistry are its two instances.
template <typename StringT>
class NameRegistryBase
{
public:
    NameRegistryBase()
    {
        m_names.insertUnique(StringT(), -1);
        m_ids.insertUnique(-1, StringT());
    }

    // The id of text, handing out the next one for a text never seen.
    s32 intern(const StringT& text)
    {
        auto found = m_names.insertUnique(text, m_lastId + 1);
        if (found.inserted) {
            ++m_lastId;
            m_ids.insertUnique(m_lastId, text);
        }
        return found.iterator->value;
    }

    // The text of id; an unknown id gives the shared empty string.
    const StringT& getName(s32 id) const
    {
        const StringT* text = m_ids.findValue(id);
        return text ? *text : emptyText();
    }

    s32 getLastId() const { return m_lastId; }

private:
    static const StringT& emptyText();

    map<StringT, s32> m_names;
    map<s32, StringT> m_ids;
    s32 m_lastId = 0;
};

template <>
inline const string& NameRegistryBase<string>::emptyText()
{
    return emptyStringc();
}

template <>
inline const stringw& NameRegistryBase<stringw>::emptyText()
{
    return emptyStringw();
}

// The 8-bit names that nodes, states, animations and properties are known by.
class NameRegistry : public NameRegistryBase<string>
{
public:
    static NameRegistry& instance();
};

// The wide names inside content keys.
class ResourceGroupRegistry : public NameRegistryBase<stringw>
{
public:
    static ResourceGroupRegistry& instance();
};

class NameId
{
public:
    // The empty name.
    NameId() = default;
    NameId(const string& text) : m_id(NameRegistry::instance().intern(text)) {}
    NameId(const char* text) : m_id(NameRegistry::instance().intern(string(text))) {}

    static NameId fromId(s32 id)
    {
        NameId name;
        name.m_id = id;
        return name;
    }

    s32 getId() const { return m_id; }
    bool isEmpty() const { return m_id == -1; }
    const string& getName() const { return NameRegistry::instance().getName(m_id); }

    bool operator==(const NameId& other) const { return m_id == other.m_id; }
    bool operator!=(const NameId& other) const { return m_id != other.m_id; }
    // Unsigned, as in maps: the empty name orders last.
    bool operator<(const NameId& other) const
    {
        return static_cast<u32>(m_id) < static_cast<u32>(other.m_id);
    }

private:
    s32 m_id = -1;
};

template <>
struct KeyOrder<NameId>
{
    static int compare(const NameId& a, const NameId& b)
    {
        return KeyOrder<s32>::compare(a.getId(), b.getId());
    }
};

// Interns each trimmed ";"-separated piece of text. Empty pieces become the
// empty name, or are dropped with skipEmpty; an empty text gives no names.
array<NameId> splitNameIds(const string& text, bool skipEmpty);

} // namespace qe
