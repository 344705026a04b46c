#include "engine/video/opengl/GlText.h"

#include <cstring>
#include <vector>

namespace qe {

string readGlText(GLint reportedLength, const GlTextReader& read)
{
    if (reportedLength < 1)
        return string();
    const GLsizei capacity = reportedLength < kMaxGlTextLength ? reportedLength : kMaxGlTextLength;
    // One unit past the room stays zero, so the text ends even when GL does
    // not terminate it.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    GLsizei written = -1;
    read(capacity, &written, buffer.data());
    const size_t room =
        written >= 0 && written < capacity ? static_cast<size_t>(written) : static_cast<size_t>(capacity);
    string text;
    text.assign(buffer.data(), static_cast<s32>(strnlen(buffer.data(), room)));
    return text;
}

} // namespace qe
