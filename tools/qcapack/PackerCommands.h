#pragma once

// The commands of the qcapack tool, apart from its command line so that
// tests can run them: pack a folder into a packed asset archive, list an
// archive, and verify one by reading every entry back through the engine's
// own reader.

#include "engine/core/text/String.h"

#include <string>

namespace qe {

// What a command has to say: normal output and warnings or errors, as UTF-8
// lines ending in "\n".
struct PackerReport
{
    std::string out;
    std::string err;
};

// Packs every non-empty file under folder (names relative to it, "/"
// between folders, sorted) into a new archive file. Empty files are skipped
// with a warning. Fails, writing no archive, when a file's name cannot be
// stored (see PackedArchiveWriter::isPackableName) or a file cannot be
// read. The archive file itself is left out when it lies inside folder.
bool packFolder(const stringw& folder, const stringw& archive, const char* password, PackerReport& report);

// One line per entry: its name, a tab and its size.
bool listArchive(const stringw& archive, const char* password, PackerReport& report);

// Mounts the archive with the engine's reader and reads every entry back:
// each must open, give exactly its recorded size and be found by its name.
// The format has no checksums, so a wrong password is only caught when it
// garbles the table.
bool verifyArchive(const stringw& archive, const char* password, PackerReport& report);

} // namespace qe
