#include "tools/atlaspack/RectanglePacker.h"

#include <algorithm>
#include <numeric>

namespace qe {

namespace {

bool isPowerOfTwo(u32 value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

u32 powerOfTwoAtLeast(u32 value)
{
    u32 side = 1;
    while (side < value)
        side *= 2;
    return side;
}

// Places the rectangles of order (indices into sizes) on a width x height
// page, shelf by shelf. With all, stops at the first that does not fit and
// answers false; otherwise skips it and goes on. placed lists what was
// placed, in order; positions go to placements.
bool placeOnShelves(const std::vector<size2du>& sizes, const std::vector<u32>& order, u32 width, u32 height,
                    u32 padding, bool all, std::vector<PackedRectangle>& placements, std::vector<u32>& placed)
{
    placed.clear();
    u64 x = 0;
    u64 y = 0;
    u64 shelf = 0;
    for (u32 index : order) {
        const size2du& size = sizes[index];
        if (x > 0 && x + size.width > width) {
            y += shelf + padding;
            x = 0;
            shelf = 0;
        }
        if (size.width > width || y + size.height > height) {
            if (all)
                return false;
            continue;
        }
        placements[index].x = static_cast<u32>(x);
        placements[index].y = static_cast<u32>(y);
        placed.push_back(index);
        x += size.width + padding;
        shelf = std::max<u64>(shelf, size.height);
    }
    return true;
}

} // namespace

bool packRectangles(const std::vector<size2du>& sizes, u32 maxSide, u32 padding, PackedPages& result,
                    std::string& error)
{
    result = PackedPages();
    result.placements.resize(sizes.size());
    if (!isPowerOfTwo(maxSide)) {
        error = "the largest page side must be a power of two";
        return false;
    }
    u32 widest = 1;
    u32 tallest = 1;
    for (const size2du& size : sizes) {
        if (size.width > maxSide || size.height > maxSide) {
            error = "a picture is larger than the largest page";
            return false;
        }
        widest = std::max(widest, size.width);
        tallest = std::max(tallest, size.height);
    }

    std::vector<u32> remaining(sizes.size());
    std::iota(remaining.begin(), remaining.end(), 0u);
    std::stable_sort(remaining.begin(), remaining.end(), [&](u32 a, u32 b) {
        if (sizes[a].height != sizes[b].height)
            return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });

    // Candidate pages, smallest area first, wider before taller.
    std::vector<size2du> candidates;
    for (u32 w = powerOfTwoAtLeast(widest); w <= maxSide && w != 0; w *= 2)
        for (u32 h = powerOfTwoAtLeast(tallest); h <= maxSide && h != 0; h *= 2)
            candidates.push_back(size2du(w, h));
    std::stable_sort(candidates.begin(), candidates.end(), [](const size2du& a, const size2du& b) {
        if (a.getArea() != b.getArea())
            return a.getArea() < b.getArea();
        return a.width > b.width;
    });

    std::vector<u32> placed;
    while (!remaining.empty()) {
        const u32 page = static_cast<u32>(result.pages.size());
        size2du chosen(maxSide, maxSide);
        bool allFit = false;
        for (const size2du& candidate : candidates) {
            if (placeOnShelves(sizes, remaining, candidate.width, candidate.height, padding, true, result.placements,
                               placed)) {
                chosen = candidate;
                allFit = true;
                break;
            }
        }
        if (!allFit)
            placeOnShelves(sizes, remaining, maxSide, maxSide, padding, false, result.placements, placed);
        // Every rectangle fits an empty page of the largest side, so each
        // page takes at least one.
        std::vector<bool> done(sizes.size(), false);
        for (u32 index : placed) {
            result.placements[index].page = page;
            done[index] = true;
        }
        result.pages.push_back(chosen);
        std::vector<u32> left;
        for (u32 index : remaining)
            if (!done[index])
                left.push_back(index);
        remaining.swap(left);
    }
    return true;
}

} // namespace qe
