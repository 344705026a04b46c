#pragma once

// Path helpers on 16-bit paths. Asset paths are relative with "/" separators;
// paths from the operating system may use backslashes and drive letters, so
// "/" and "\" are interchangeable separators in every function here.

#include "engine/core/text/String.h"

namespace qe {

// path with every "\" turned into "/".
stringw withForwardSlashes(const stringw& path);

// The OS's full path of path; empty when the OS cannot make one.
stringw getAbsolutePath(const stringw& path);

// The drive letter alone ("C" for "C:/x"), or for a network path the two
// leading separators, the server and the share ("//server/share" for
// "//server/share/dir"); empty for any other path.
stringw getPathRoot(const stringw& path);

// The path up to and including its last separator or ":"; empty when there
// is none or when it is the first unit ("/x" gives "").
stringw getFileDirectory(const stringw& path);

// The text after the last "." of the file name; empty when the name has no
// "." or ends in one.
stringw getFileExtension(const stringw& path);

// path relative to base, with "/" separators. base is a file path, or a
// directory path when it ends in a separator. path comes back unchanged when
// base is empty or the two have different roots (compared case-sensitively).
stringw makeRelativePath(const stringw& base, const stringw& path);

// path resolved against the directory of base. Only leading "../" and "./"
// steps are resolved, and "../" stops at the top of that directory; the parts
// are joined with "/". A path with a root, an empty path and a base without a
// separator give path unchanged.
stringw resolveRelativePath(const stringw& base, const stringw& path);

} // namespace qe
