#pragma once

// Texts that GL writes into a buffer of ours: info logs of shader and
// program objects, names of active uniforms. GL first reports how long the
// text is; that length, and the count GL says it wrote, are not trusted.

#include "engine/core/text/String.h"
#include "engine/video/opengl/GlHeaders.h"

#include <functional>

namespace qe {

// The longest text taken, terminator included; longer texts are cut.
inline constexpr GLint kMaxGlTextLength = 65536;

// Fills buffer (room for capacity units, terminator included) and stores
// the units written, terminator excluded, in written.
using GlTextReader = std::function<void(GLsizei capacity, GLsizei* written, char* buffer)>;

// The text GL says is reportedLength units long with its terminator: empty
// for a length below 1, cut at kMaxGlTextLength, at the room given and at
// its first zero whatever count read stores.
string readGlText(GLint reportedLength, const GlTextReader& read);

} // namespace qe
