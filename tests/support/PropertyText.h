#pragma once

// A property value's text, checked to be the same in its 8-bit and 16-bit
// forms.

#include "engine/scene/properties/PropertyData.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qe::test {

// The value's text as UTF-8, checking that the 8-bit form is the same text.
inline std::string textOf(const CPropertyData& value)
{
    stringw wide;
    value.toStringw(wide);
    string narrow;
    value.toStringc(narrow);
    EXPECT_EQ(std::string(narrow.c_str(), narrow.size()), narrowUtf8(wide));
    return narrowUtf8(wide);
}

} // namespace qe::test
