// The engine's value types against their standard-library counterparts.

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Shared by the append, map and key tests; the string tests use a tenth of it, 1,000 copies.
constexpr int kElements = 10000;

std::vector<qe::u32> shuffledKeys()
{
    std::vector<qe::u32> keys(kElements);
    for (int i = 0; i < kElements; ++i)
        keys[static_cast<std::size_t>(i)] = static_cast<qe::u32>(i) * 2654435761u;
    // A fixed seed gives the same insertion order on every run, so both map tests see identical
    // input.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

void ArrayAppend(benchmark::State& state)
{
    for (auto _ : state) {
        // Built inside the loop, so each iteration measures growth from empty, including every
        // reallocation.
        qe::array<qe::s32> values;
        for (int i = 0; i < kElements; ++i)
            values.push_back(i);
        benchmark::DoNotOptimize(values.pointer());
    }
}
BENCHMARK(ArrayAppend);

void StdVectorAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<qe::s32> values;
        for (int i = 0; i < kElements; ++i)
            values.push_back(i);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(StdVectorAppend);

void ArrayAppendStrings(benchmark::State& state)
{
    const qe::string text("a name of some length");
    for (auto _ : state) {
        qe::array<qe::string> values;
        for (int i = 0; i < kElements / 10; ++i)
            values.push_back(text);
        benchmark::DoNotOptimize(values.pointer());
    }
}
BENCHMARK(ArrayAppendStrings);

void StdVectorAppendStrings(benchmark::State& state)
{
    const std::string text("a name of some length");
    for (auto _ : state) {
        std::vector<std::string> values;
        for (int i = 0; i < kElements / 10; ++i)
            values.push_back(text);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(StdVectorAppendStrings);

void MapInsertFind(benchmark::State& state)
{
    const std::vector<qe::u32> keys = shuffledKeys();
    for (auto _ : state) {
        // Every key is inserted once and then looked up, so find never misses and sum ends at
        // 10,000.
        qe::map<qe::u32, qe::s32> m;
        for (qe::u32 key : keys)
            m.insertUnique(key, 1);
        qe::s32 sum = 0;
        for (qe::u32 key : keys)
            sum += m.find(key)->value;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MapInsertFind);

void StdMapInsertFind(benchmark::State& state)
{
    const std::vector<qe::u32> keys = shuffledKeys();
    for (auto _ : state) {
        std::map<qe::u32, qe::s32> m;
        for (qe::u32 key : keys)
            m.emplace(key, 1);
        qe::s32 sum = 0;
        for (qe::u32 key : keys)
            sum += m.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StdMapInsertFind);

void StringBuild(benchmark::State& state)
{
    for (auto _ : state) {
        // Twenty rounds give scenes/level0/level1/.../level19/, mixing literal appends with number
        // formatting.
        qe::string path("scenes/");
        for (int i = 0; i < 20; ++i) {
            path.append("level");
            path.appendNumber(i);
            path.append("/");
        }
        benchmark::DoNotOptimize(path.c_str());
    }
}
BENCHMARK(StringBuild);

void StdStringBuild(benchmark::State& state)
{
    for (auto _ : state) {
        std::string path("scenes/");
        for (int i = 0; i < 20; ++i) {
            path.append("level");
            path.append(std::to_string(i));
            path.append("/");
        }
        benchmark::DoNotOptimize(path.c_str());
    }
}
BENCHMARK(StdStringBuild);

void IntegerText(benchmark::State& state)
{
    qe::s32 value = -123456;
    for (auto _ : state) {
        // The value advances each iteration from -123456, so every conversion formats a different
        // number, negative for the first 123,456 iterations.
        qe::string text(value++);
        benchmark::DoNotOptimize(text.c_str());
    }
}
BENCHMARK(IntegerText);

void SnprintfIntegerText(benchmark::State& state)
{
    qe::s32 value = -123456;
    for (auto _ : state) {
        // 16 bytes hold any 32-bit int in decimal: at most 11 characters plus the terminator.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", value++);
        std::string text(buffer);
        benchmark::DoNotOptimize(text.c_str());
    }
}
BENCHMARK(SnprintfIntegerText);

void FloatText(benchmark::State& state)
{
    float value = 1.25f;
    for (auto _ : state) {
        qe::string text(value);
        value += 0.5f;
        benchmark::DoNotOptimize(text.c_str());
    }
}
BENCHMARK(FloatText);

void SnprintfFloatText(benchmark::State& state)
{
    float value = 1.25f;
    for (auto _ : state) {
        char buffer[64];
        // %f prints six decimals, e.g. 1.25 becomes 1.250000.
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
        std::string text(buffer);
        value += 0.5f;
        benchmark::DoNotOptimize(text.c_str());
    }
}
BENCHMARK(SnprintfFloatText);

std::vector<std::string> names()
{
    std::vector<std::string> result;
    for (int i = 0; i < 2000; ++i)
        result.push_back("Node_" + std::to_string(i * 7919 % 2000) + "_Name");
    return result;
}

void NameInterning(benchmark::State& state)
{
    const std::vector<std::string> texts = names();
    std::vector<qe::string> engineTexts;
    for (const std::string& t : texts)
        engineTexts.emplace_back(t.c_str());
    // Created once outside the loop, so later iterations intern the same 2,000 names into the
    // registry the first iteration filled.
    qe::NameRegistryBase<qe::string> registry;
    for (auto _ : state) {
        qe::s32 sum = 0;
        for (const qe::string& t : engineTexts)
            sum += registry.intern(t);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(NameInterning);

void StdMapInterning(benchmark::State& state)
{
    const std::vector<std::string> texts = names();
    // Mirrors the engine case: the map outlives iterations, a new name gets the next id starting
    // at 1, and a name already present keeps its id.
    std::map<std::string, qe::s32> registry;
    qe::s32 last = 0;
    for (auto _ : state) {
        qe::s32 sum = 0;
        for (const std::string& t : texts) {
            auto [it, inserted] = registry.emplace(t, last + 1);
            if (inserted)
                ++last;
            sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StdMapInterning);

} // namespace
