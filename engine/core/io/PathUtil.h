#pragma once

// Helpers on wide paths. Every function takes "/" and "\" alike: asset paths
// use "/", but paths from the OS may bring backslashes and drive letters.

#include "engine/core/text/String.h"

namespace qe {

// path with every "\" turned into "/".
stringw withForwardSlashes(const stringw& path);

// The OS's full path of path; empty when the OS cannot make one.
stringw getAbsolutePath(const stringw& path);

// The root of an absolute path: "C" for "C:/x", "//server/share" for
// "//server/share/dir"; empty for a relative path.
stringw getPathRoot(const stringw& path);

// Everything up to and including the last separator or ":"; empty when there
// is none, or when it comes first ("/x" gives "").
stringw getFileDirectory(const stringw& path);

// The text after the last "." of the file name; empty when the name has no
// "." or ends in one.
stringw getFileExtension(const stringw& path);

// path as seen from base, with "/" separators. A base ending in a separator
// names a folder, otherwise a file. An empty base, or a different root (case
// matters), returns path unchanged.
stringw makeRelativePath(const stringw& base, const stringw& path);

// path taken relative to base's folder, joined to it with "/". Only leading
// "../" and "./" are folded in, and "../" cannot climb past the start of that
// folder. A rooted or empty path, or a base without a folder, returns path
// unchanged.
stringw resolveRelativePath(const stringw& base, const stringw& path);

} // namespace qe
