#pragma once

// What the zip and the packed archive share: one archive file, referenced
// while the archive lives, and a table of its entries sorted by name.

#include "engine/core/archive/IMountedArchive.h"
#include "engine/core/base/Assert.h"
#include "engine/core/containers/Array.h"
#include "engine/core/io/PathUtil.h"

namespace qe {

template <typename Entry>
class SortedArchive : public IMountedArchive
{
public:
    ~SortedArchive() override { m_file->release(); }
    SortedArchive(const SortedArchive&) = delete;
    SortedArchive& operator=(const SortedArchive&) = delete;

    // The archive file's name with "/" separators.
    const stringw& getArchivePath() const override { return m_path; }
    const stringw& getTypeName() const override { return m_typeName; }
    u32 getFileCount() const override { return m_entries.size(); }

    // Exact, case-sensitive match; the index or -1.
    s32 findFile(const stringw& name) const override
    {
        s32 low = 0;
        s32 high = static_cast<s32>(m_entries.size()) - 1;
        while (low <= high) {
            const s32 middle = low + (high - low) / 2;
            const stringw& candidate = m_entries[static_cast<u32>(middle)].name;
            if (candidate == name)
                return middle;
            if (candidate < name)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return -1;
    }

    const ArchiveEntry* getEntry(u32 index) const override
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }

protected:
    // Takes a reference to file, which must not be null.
    SortedArchive(IInputFile* file, const wchar* typeName) : m_file(file), m_typeName(typeName)
    {
        QE_ASSERT(file);
        m_file->addReference();
        m_path = withForwardSlashes(m_file->getFileName());
    }

    // The entry of exactly that name, opened; null when there is none.
    IInputFile* openByName(const stringw& name)
    {
        const s32 index = findFile(name);
        return index < 0 ? nullptr : openFile(static_cast<u32>(index));
    }

    IInputFile* m_file;
    // Filled in name order, or sorted once read.
    array<Entry> m_entries;

private:
    stringw m_typeName;
    stringw m_path;
};

} // namespace qe
