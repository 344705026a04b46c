/*
 * Gives the two process-wide name registries as function-local statics built on first use, and
 * splits ";"-separated text into interned names.
 */
#include "engine/core/text/NameId.h"

namespace qe {

NameRegistry& NameRegistry::instance()
{
    static NameRegistry registry;
    return registry;
}

ResourceGroupRegistry& ResourceGroupRegistry::instance()
{
    static ResourceGroupRegistry registry;
    return registry;
}

array<NameId> splitNameIds(const string& text, bool skipEmpty)
{
    array<NameId> ids;
    const s32 length = static_cast<s32>(text.size());
    s32 position = 0;
    while (length > 0) {
        s32 end = position;
        while (end < length && text[static_cast<u32>(end)] != ';')
            ++end;
        string piece = text.subString(position, end - position);
        piece.trim();
        if (!piece.empty() || !skipEmpty)
            ids.push_back(NameId(piece));
        // Breaking only here lets a trailing ";" yield one last piece: "a;" gives "a" and then the
        // empty name, unless skipEmpty drops it.
        if (end >= length)
            break;
        position = end + 1;
    }
    return ids;
}

} // namespace qe
