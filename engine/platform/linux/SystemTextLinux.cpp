/*
 * Bounded parsers for Linux's small self-description files. readSmallFile reads at most maxBytes
 * and blanks zero bytes. osReleaseValue and keyedNumber then scan that text line by line with
 * lineEnd and startsWith. latin1Of narrows wide text for X properties.
 */
#include "engine/platform/linux/SystemTextLinux.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace qe::os {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line starting at begin ends at the returned index (a '\n' or length).
u32 lineEnd(const char* text, u32 length, u32 begin)
{
    u32 end = begin;
    while (end < length && text[end] != '\n')
        ++end;
    return end;
}

// Whether the line [begin, end) starts with key.
bool startsWith(const char* text, u32 begin, u32 end, const char* key, u32 keyLength)
{
    // The subtraction cannot wrap, since lineEnd never returns less than begin.
    return end - begin >= keyLength && std::memcmp(text + begin, key, keyLength) == 0;
}

void appendByte(string& value, char c)
{
    const char unit[2] = {c, 0};
    value.append(unit);
}

// The value part [begin, end) of an os-release line, unquoted.
string unquote(const char* text, u32 begin, u32 end)
{
    string value;
    if (begin < end && (text[begin] == '"' || text[begin] == '\'')) {
        const char quote = text[begin];
        for (u32 i = begin + 1; i < end && text[i] != quote; ++i) {
            // Inside double quotes a backslash makes the next byte literal, so "a\"b" gives a"b; a
            // backslash at the very end is kept.
            if (quote == '"' && text[i] == '\\' && i + 1 < end)
                ++i;
            if (text[i] != 0)
                appendByte(value, text[i]);
        }
        return value;
    }
    // An unquoted value stops at the first blank or carriage return, so NAME=Foo Bar gives Foo.
    for (u32 i = begin; i < end && !isBlank(text[i]) && text[i] != '\r'; ++i)
        if (text[i] != 0)
            appendByte(value, text[i]);
    return value;
}

} // namespace

string readSmallFile(const char* path, u32 maxBytes)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return string();
    std::unique_ptr<char[]> bytes(new char[maxBytes + 1]);
    u32 total = 0;
    while (total < maxBytes) {
        const ssize_t got = ::read(descriptor, bytes.get() + total, maxBytes - total);
        // A read cut short by a signal is retried; end of file or an error keeps what was read so
        // far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<u32>(got);
    }
    ::close(descriptor);
    // A zero byte would end the text early.
    for (u32 i = 0; i < total; ++i)
        if (bytes[i] == 0)
            bytes[i] = ' ';
    string text;
    text.assign(bytes.get(), static_cast<s32>(total));
    return text;
}

bool osReleaseValue(const char* text, u32 length, const char* key, string& value)
{
    const u32 keyLength = static_cast<u32>(std::strlen(key));
    for (u32 begin = 0; begin < length;) {
        const u32 end = lineEnd(text, length, begin);
        // The key must be followed at once by '=', so key ID does not take a line ID_LIKE=debian.
        if (startsWith(text, begin, end, key, keyLength) && begin + keyLength < end && text[begin + keyLength] == '=') {
            value = unquote(text, begin + keyLength + 1, end);
            return true;
        }
        // After the last line, begin passes length and the loop ends.
        begin = end + 1;
    }
    return false;
}

bool keyedNumber(const char* text, u32 length, const char* key, u64& value)
{
    const u32 keyLength = static_cast<u32>(std::strlen(key));
    for (u32 begin = 0; begin < length;) {
        const u32 end = lineEnd(text, length, begin);
        if (startsWith(text, begin, end, key, keyLength)) {
            u32 i = begin + keyLength;
            while (i < end && isBlank(text[i]))
                ++i;
            // Only blanks may sit between key and colon, so key Mem does not take a line MemTotal:
            // 5.
            if (i < end && text[i] == ':') {
                ++i;
                while (i < end && isBlank(text[i]))
                    ++i;
                u64 number = 0;
                u32 digits = 0;
                // Digits stop at the first other byte, so cpu MHz : 2400.000 gives 2400.
                for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
                    const u64 digit = static_cast<u64>(text[i] - '0');
                    // If number * 10 + digit would not fit in u64, the whole lookup fails at once
                    // and later lines are not tried.
                    if (number > (~u64(0) - digit) / 10)
                        return false;
                    number = number * 10 + digit;
                }
                // A key line without digits is passed over, and the search goes on.
                if (digits > 0) {
                    value = number;
                    return true;
                }
            }
        }
        begin = end + 1;
    }
    return false;
}

string latin1Of(const stringw& text)
{
    constexpr wchar kLastLatin1 = 0xFF;
    std::unique_ptr<char[]> bytes(new char[text.size() + 1]);
    u32 length = 0;
    for (; length < text.size() && text[length] != 0; ++length)
        bytes[length] = static_cast<char>(text[length] <= kLastLatin1 ? text[length] : u'?');
    string result;
    result.assign(bytes.get(), static_cast<s32>(length));
    return result;
}

} // namespace qe::os
