/*
 * Tells whether a wide-character URL begins with an allowed browser or mail scheme.
 */
#include "engine/core/device/WebLink.h"

namespace qe {

bool isWebLink(const stringw& url)
{
    static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
    for (const char* scheme : kSchemes) {
        u32 i = 0;
        for (; scheme[i]; ++i) {
            if (i >= url.size())
                break;
            wchar unit = url[i];
            if (unit >= u'A' && unit <= u'Z')
                unit = static_cast<wchar>(unit - u'A' + u'a');
            if (unit != static_cast<wchar>(scheme[i]))
                break;
        }
        if (!scheme[i])
            return true;
    }
    return false;
}

} // namespace qe
