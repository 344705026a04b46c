// Number and vector parsing of texts that come from data files.

#include "engine/core/text/NumberText.h"
#include "engine/core/text/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text(data, data + size);
    // The narrow parsers need a terminating zero that the input may lack.
    text.push_back(0);
    const char* end = nullptr;
    (void)qe::parseFloat(text.data(), &end);
    (void)qe::parseInt(text.data(), &end);
    (void)qe::parseHex(text.data(), &end);
    (void)qe::parseVector3d(text.data());

    // Bytes pair up, low byte first, into units; with size 5, bytes 0 to 3 fill two units, byte 4
    // is dropped, and the third unit stays zero as the terminator.
    std::vector<qe::wchar> wide(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide[i / 2] = static_cast<qe::wchar>(data[i] | (data[i + 1] << 8));
    const qe::wchar* wend = nullptr;
    (void)qe::parseFloatW(wide.data(), &wend);
    (void)qe::parseVector2dW(wide.data());
    qe::stringw s(wide.data());
    s.trim();
    (void)s.split(u';');
    return 0;
}
