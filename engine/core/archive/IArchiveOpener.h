#pragma once

// Recognises one archive format and opens archives of it; the file system
// keeps one opener per format and asks each in turn.

#include "engine/core/archive/IMountedArchive.h"
#include "engine/core/io/IInputFile.h"

namespace qe {

class IArchiveOpener : public virtual ReferenceCounted
{
public:
    // Whether the file's bytes look like this format; the caller seeks to 0
    // first.
    virtual bool probe(IInputFile* file) = 0;

    // Whether path has one of this format's extensions.
    virtual bool canLoadByName(const stringw& path) const = 0;

    // A new archive over file (which it references itself), or null. The
    // password is an 8-bit C string; null means none. The result carries one
    // reference for the caller.
    virtual IMountedArchive* createFromFile(IInputFile* file, const char* password) = 0;

    // A new archive for path, or null; as above.
    virtual IMountedArchive* createFromName(const stringw& path, const char* password) = 0;
};

} // namespace qe
