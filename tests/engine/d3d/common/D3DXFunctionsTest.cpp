/*
 * Tests the lazy lookup of the D3DX shader assembler and compiler through an injected
 * LibraryFunctionLookup. ListedFunctions answers with itself for any name in its list and records
 * every request, so the tests can count lookups, while LogCapture collects log lines. A function
 * that is found is fetched once and cached. A missing one logs a single error and is not searched
 * for again. Each of the two functions keeps its own cached result.
 */
#include "engine/d3d/common/D3DXFunctions.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::LogCapture;

// Answers lookups from a list of function names and remembers each one asked.
class ListedFunctions : public d3d::LibraryFunctionLookup
{
public:
    explicit ListedFunctions(std::vector<std::string> present) : m_present(std::move(present)) {}

    void* find(const char* library, const char* function) override
    {
        // Each request is recorded as library:function, and the first test compares this full
        // text.
        asked.push_back(std::string(library) + ":" + function);
        for (const std::string& name : m_present)
            if (name == function)
                return this;
        return nullptr;
    }

    std::vector<std::string> asked;

private:
    std::vector<std::string> m_present;
};

void* fetch(d3d::D3DXFunctions& functions, bool assemble)
{
    return assemble ? functions.assembleShader() : functions.compileShader();
}

TEST(D3DXFunctions, AFunctionIsLookedUpOnceInTheVersion30Library)
{
    EXPECT_STREQ(d3d::D3DXFunctions::libraryName(), "d3dx9_30.dll");
    for (const bool assemble : {true, false}) {
        SCOPED_TRACE(assemble ? "assembler" : "compiler");
        ListedFunctions lookup({"D3DXAssembleShader", "D3DXCompileShader"});
        d3d::D3DXFunctions functions(lookup);
        LogCapture log;
        // Both fetches must give the address that find returned.
        EXPECT_EQ(fetch(functions, assemble), &lookup);
        EXPECT_EQ(fetch(functions, assemble), &lookup);
        // Two fetches make only one request, so the second answer came from the cache.
        ASSERT_EQ(lookup.asked.size(), 1u);
        EXPECT_EQ(lookup.asked[0],
                  std::string("d3dx9_30.dll:") + (assemble ? "D3DXAssembleShader" : "D3DXCompileShader"));
        EXPECT_EQ(log.lineCount(), 0u);
    }
}

TEST(D3DXFunctions, AMissingFunctionIsReportedOnceAndNotLookedForAgain)
{
    const struct
    {
        bool assemble;
        const char* line;
    } rows[] = {
        {true, "ERR: Could not load shader function D3DXAssembleShader from dll, shaders disabled: d3dx9_30.dll\r\n"},
        {false, "ERR: Could not load shader function D3DXCompileShader from dll, shaders disabled: d3dx9_30.dll\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ListedFunctions lookup({});
        d3d::D3DXFunctions functions(lookup);
        LogCapture log;
        EXPECT_EQ(fetch(functions, row.assemble), nullptr);
        // The failed result is cached too, so the second fetch neither asks again nor logs again.
        EXPECT_EQ(fetch(functions, row.assemble), nullptr);
        EXPECT_EQ(lookup.asked.size(), 1u);
        ASSERT_EQ(log.lineCount(), 1u);
        EXPECT_EQ(log.lines()[0], row.line);
        // The other function is still looked for.
        fetch(functions, !row.assemble);
        EXPECT_EQ(lookup.asked.size(), 2u);
    }
}

} // namespace
} // namespace qe
