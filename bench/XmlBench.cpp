// The XML reader against libexpat on the same generated document: both read
// it node by node and count elements, attributes and text units.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/xml/XmlReader.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// About 12 MB of indented markup: regions holding buildings holding
// resources and notes, with several attributes per element and some entities.
std::string makeDocument()
{
    // Fixed seed, so the generated document is identical on every run.
    std::mt19937 generator(7);
    auto random = [&generator]() { return static_cast<unsigned>(generator()); };
    std::string text = "<?xml version=\"1.0\"?>\r\n<world name=\"Generated\" version=\"3\">\r\n";
    char line[256];
    int building = 0;
    // Whole regions are appended until the text reaches 12 * 1024 * 1024 = 12,582,912 bytes, so
    // the final size slightly exceeds that.
    for (int region = 0; text.size() < 12u * 1024 * 1024; ++region) {
        // Each formatted line fits the 256-byte buffer, and every line ends in CRLF.
        std::snprintf(line, sizeof line, "\t<region id=\"r%d\" name=\"Region %d\" x=\"%d.5\" y=\"-%u.25\">\r\n", region,
                      region, region * 3, random() % 1000);
        text += line;
        // Twenty buildings per region, with building numbers continuing across regions, so ids run
        // b0, b1, ... over the whole document.
        for (int b = 0; b < 20; ++b, ++building) {
            // The owner attribute and the note text carry &amp;, &lt; and &gt; entities for both
            // readers to resolve.
            std::snprintf(line, sizeof line,
                          "\t\t<building id=\"b%d\" type=\"%s\" level=\"%u\" hp=\"%u\" owner=\"Player %u &amp; co\">\r\n",
                          building, (random() & 1) ? "House" : "Sawmill", random() % 5, random() % 5000,
                          random() % 8);
            text += line;
            const unsigned resources = 1 + random() % 4;
            for (unsigned r = 0; r < resources; ++r) {
                std::snprintf(line, sizeof line, "\t\t\t<resource kind=\"%s\" amount=\"%u\" rate=\"0.%u\"/>\r\n",
                              (random() & 1) ? "wood" : "stone", random() % 100, random() % 100);
                text += line;
            }
            std::snprintf(line, sizeof line,
                          "\t\t\t<note>Built on day %u; output &lt;%u&gt; per hour, upkeep %u gold.</note>\r\n",
                          random() % 365, random() % 50, random() % 20);
            text += line;
            text += "\t\t</building>\r\n";
        }
        text += "\t</region>\r\n";
    }
    text += "</world>\r\n";
    return text;
}

// The same document as UTF-16 little-endian with its mark, as the engine's
// writer produces.
std::string toUtf16(const std::string& text)
{
    // The two leading bytes are the little-endian byte order mark.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(text.size() * 2 + 2);
    for (char c : text) {
        // Pairing each byte with a zero high byte gives correct UTF-16 only because the generated
        // text is ASCII.
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

const std::string& plainDocument()
{
    // Function statics build each document once, on first use, before the timed loop of the case
    // that needs it.
    static const std::string document = makeDocument();
    return document;
}

const std::string& utf16Document()
{
    static const std::string document = toUtf16(plainDocument());
    return document;
}

struct Counts
{
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t textUnits = 0;
};

Counts readWithXmlReader(const std::string& document)
{
    Counts counts;
    auto* file = new qe::BufferReadFile(const_cast<char*>(document.data()), static_cast<qe::s32>(document.size()),
                                        qe::stringw(u"bench.xml"), false);
    auto* reader = new qe::XmlReader(file);
    file->release();
    // read advances node by node until it returns false; only element and text nodes add to the
    // counts.
    while (reader->read()) {
        switch (reader->getNodeType()) {
        case qe::XmlNodeType::Element:
            ++counts.elements;
            counts.attributes += reader->getAttributeCount();
            break;
        case qe::XmlNodeType::Text:
            counts.textUnits += reader->getNodeText().size();
            break;
        default:
            break;
        }
    }
    reader->release();
    return counts;
}

void XMLCALL onStart(void* user, const XML_Char*, const XML_Char** attributes)
{
    auto* counts = static_cast<Counts*>(user);
    ++counts->elements;
    // Expat passes attributes as a null-terminated array of name/value pairs, hence the step of
    // two.
    for (const XML_Char** a = attributes; *a; a += 2)
        ++counts->attributes;
}

void XMLCALL onEnd(void*, const XML_Char*) {}

void XMLCALL onText(void* user, const XML_Char*, int length)
{
    // length is in XML_Char units, and one text node may arrive in several calls, so the lengths
    // are summed.
    static_cast<Counts*>(user)->textUnits += static_cast<std::size_t>(length);
}

Counts readWithExpat(const std::string& document)
{
    Counts counts;
    // No encoding is forced, so expat detects it from the document, including the UTF-16 byte
    // order mark.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    // The whole buffer is parsed in one call marked final; a parse error zeroes the element count,
    // which then shows in the reported counter.
    if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) != XML_STATUS_OK)
        counts.elements = 0;
    XML_ParserFree(parser);
    return counts;
}

// Read is a template parameter, so both readers share one timing loop.
template <Counts (*Read)(const std::string&)>
void run(benchmark::State& state, const std::string& document)
{
    Counts counts;
    for (auto _ : state) {
        counts = Read(document);
        benchmark::DoNotOptimize(counts);
    }
    // Bytes processed is the input size, so the UTF-16 runs count twice the bytes of the plain
    // ones for the same markup.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
    // Counters come from the last iteration; text units are counted but not reported.
    state.counters["elements"] = static_cast<double>(counts.elements);
    state.counters["attributes"] = static_cast<double>(counts.attributes);
}

void XmlReaderPlain(benchmark::State& state)
{
    run<readWithXmlReader>(state, plainDocument());
}
BENCHMARK(XmlReaderPlain)->Unit(benchmark::kMillisecond);

void ExpatPlain(benchmark::State& state)
{
    run<readWithExpat>(state, plainDocument());
}
BENCHMARK(ExpatPlain)->Unit(benchmark::kMillisecond);

void XmlReaderUtf16(benchmark::State& state)
{
    run<readWithXmlReader>(state, utf16Document());
}
BENCHMARK(XmlReaderUtf16)->Unit(benchmark::kMillisecond);

void ExpatUtf16(benchmark::State& state)
{
    run<readWithExpat>(state, utf16Document());
}
BENCHMARK(ExpatUtf16)->Unit(benchmark::kMillisecond);

} // namespace
