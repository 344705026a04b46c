/*
 * Implements a small-buffer string for 8-bit and 16-bit units: short text lives in the object's
 * inline array, longer text in a malloc block that grows with realloc. m_used counts units
 * including the terminator, so an empty string has m_used 1, and the mutators keep m_data[m_used -
 * 1] at 0. assign and appendUnits copy with memmove and handle a source inside the string's own
 * block: assign frees the old block only after copying, and appendUnits re-bases the pointer after
 * growing. Numbers are written right to left into stack buffers, then passed to a single assign or
 * append. Both unit types are instantiated explicitly at the end, so other files can link against
 * these definitions.
 */
#include "engine/core/text/String.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace qe {

namespace {

// Units are trivially copyable, so heap blocks come from malloc and can grow
// with realloc.
template <typename T>
T* allocateUnits(u32 count)
{
    void* block = std::malloc(static_cast<std::size_t>(count) * sizeof(T));
    // Failure throws instead of returning null, so callers never check the result.
    if (!block)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}

template <typename T>
T* reallocateUnits(T* block, u32 count)
{
    // A failed realloc leaves the old block allocated, and the throw leaves the caller's pointer
    // to it intact.
    void* grown = std::realloc(block, static_cast<std::size_t>(count) * sizeof(T));
    if (!grown)
        throw std::bad_alloc();
    return static_cast<T*>(grown);
}

template <typename T>
void copyUnits(T* to, const T* from, u32 count)
{
    std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(T));
}

// For copies whose source may overlap the destination.
template <typename T>
void moveUnits(T* to, const T* from, u32 count)
{
    std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(T));
}

template <typename T>
u32 textLength(const T* text)
{
    // 8-bit text uses strlen; 16-bit text is scanned unit by unit up to its zero.
    if constexpr (std::is_same_v<T, char>) {
        return static_cast<u32>(std::strlen(text));
    } else {
        const T* end = text;
        while (*end)
            ++end;
        return static_cast<u32>(end - text);
    }
}

// One unit of the other kind: bytes widen by sign extension, units keep
// their low byte.
template <typename To, typename From>
To convertUnit(From unit)
{
    if constexpr (std::is_same_v<To, From>) {
        return unit;
    } else if constexpr (std::is_same_v<To, wchar>) {
        // Going through signed char keeps high bytes negative, so byte 0xE9 becomes 0xFFE9 rather
        // than 0x00E9; narrowing 0x01E9 gives 0xE9.
        return static_cast<wchar>(static_cast<s16>(static_cast<signed char>(unit)));
    } else {
        return static_cast<char>(static_cast<u8>(unit & 0xFF));
    }
}

// The value that orders units: signed bytes for `string`, unsigned units for
// `stringw`.
inline s32 orderKey(char unit)
{
    // Byte 0x80 gives -128, so it orders before 'A' in an 8-bit string.
    return static_cast<signed char>(unit);
}

inline s32 orderKey(wchar unit)
{
    return static_cast<s32>(unit);
}

template <typename T>
T toLowerAscii(T unit)
{
    // Only A to Z are folded; every other unit, including non-ASCII letters, compares as it is.
    return (unit >= 'A' && unit <= 'Z') ? static_cast<T>(unit + 32) : unit;
}

template <typename T>
bool isBlank(T unit)
{
    return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r';
}

// The two digits of n from 0 to 99 sit at index 2n and 2n + 1.
constexpr char kDigitPairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// Writes the decimal digits of value so that they end just before end;
// returns where they start. Two digits per division keep it cheap.
template <typename T>
T* writeDecimal(T* end, u32 value)
{
    while (value >= 100) {
        // For 1234 the first pass takes pair 34 at index 68 and writes '4' then '3', leaving 12,
        // which the two-digit branch writes as '2' and '1'.
        const u32 pair = (value % 100) * 2;
        value /= 100;
        *--end = static_cast<T>(kDigitPairs[pair + 1]);
        *--end = static_cast<T>(kDigitPairs[pair]);
    }
    if (value >= 10) {
        *--end = static_cast<T>(kDigitPairs[value * 2 + 1]);
        *--end = static_cast<T>(kDigitPairs[value * 2]);
    } else {
        *--end = static_cast<T>('0' + value);
    }
    return end;
}

template <typename T>
T* writeDecimal(T* end, s32 value)
{
    // Negating in unsigned arithmetic keeps -2147483648 exact.
    const u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    T* start = writeDecimal(end, magnitude);
    // The sign goes in front of the digits; the caller's buffer keeps room for it.
    if (value < 0)
        *--start = '-';
    return start;
}

// Room for "-2147483648"; the formatting buffers are fixed-size stack arrays.
constexpr u32 kIntegerBufferSize = 16;
// snprintf output of this size or more is treated as a failure and formats as empty.
constexpr u32 kFloatBufferSize = 64;

// The decimal text of an s32 or u32, in a buffer of its own.
template <typename T>
struct DecimalText
{
    // start must stay declared before length, since length is computed from it.
    template <typename Integer>
    explicit DecimalText(Integer value)
        : start(writeDecimal(buffer + kIntegerBufferSize, value)),
          length(static_cast<u32>(buffer + kIntegerBufferSize - start))
    {
    }

    T buffer[kIntegerBufferSize];
    const T* start;
    u32 length;
};

// Prints with "%0f", then strips the fraction's zero padding and a point left
// bare, never the first character. Returns the length, 0 if printing failed.
u32 formatFloat(f32 value, char (&buffer)[kFloatBufferSize])
{
    const int printed = std::snprintf(buffer, kFloatBufferSize, "%0f", static_cast<double>(value));
    if (printed < 2 || printed >= static_cast<int>(kFloatBufferSize))
        return 0;
    u32 length = static_cast<u32>(printed);
    // "2.500000" becomes "2.5", and "3.000000" becomes "3." and then "3".
    while (length > 1 && buffer[length - 1] == '0')
        --length;
    if (length > 1 && buffer[length - 1] == '.')
        --length;
    return length;
}

} // namespace

template <typename T>
T* StringBase<T>::allocateBlock(u32 count)
{
    return allocateUnits<T>(count);
}

template <typename T>
StringBase<T>::StringBase(const OtherChar* text)
    : StringBase(Unset{})
{
    assignConverted(text);
}

template <typename T>
StringBase<T>::StringBase(const StringBase<OtherChar>& other)
    : StringBase(Unset{})
{
    assignConverted(other.c_str());
}

template <typename T>
StringBase<T>::StringBase(StringBase&& other) noexcept
    : m_allocated(other.m_allocated), m_used(other.m_used)
{
    // A heap block is taken over, and the source is reset to an empty inline string so its
    // destructor frees nothing.
    if (other.onHeap()) {
        m_data = other.m_data;
        other.m_data = other.m_inline;
        other.m_allocated = kInlineCapacity;
        other.m_used = 1;
        other.m_inline[0] = 0;
    } else {
        // Inline text must be copied, since m_data has to point into this object's own array.
        m_data = m_inline;
        copyUnits(m_inline, other.m_inline, m_used);
    }
}

template <typename T>
StringBase<T>::StringBase(s32 value)
    : StringBase(Unset{})
{
    assignDecimal(value);
}

template <typename T>
StringBase<T>::StringBase(u32 value)
    : StringBase(Unset{})
{
    assignDecimal(value);
}

template <typename T>
StringBase<T>::StringBase(f32 value)
    : StringBase(Unset{})
{
    char buffer[kFloatBufferSize];
    const u32 length = formatFloat(value, buffer);
    // On failure length is 0, so the string becomes empty.
    buffer[length] = 0;
    if constexpr (std::is_same_v<T, char>)
        assign(buffer, static_cast<s32>(length));
    else
        assignConverted(buffer);
}

template <typename T>
StringBase<T>::~StringBase()
{
    if (onHeap())
        std::free(m_data);
}

template <typename T>
StringBase<T>& StringBase<T>::operator=(const StringBase& other)
{
    if (this == &other)
        return *this;
    const u32 used = other.m_used;
    if (m_allocated < used) {
        // takeStorage replaces m_data, so the old heap block is kept and freed afterwards; it is
        // null for inline storage, and free of null does nothing.
        T* old = onHeap() ? m_data : nullptr;
        takeStorage(used);
        std::free(old);
    }
    m_used = used;
    copyUnits(m_data, other.m_data, used);
    return *this;
}

template <typename T>
StringBase<T>& StringBase<T>::operator=(StringBase&& other) noexcept
{
    if (this == &other)
        return *this;
    if (!other.onHeap()) {
        // An inline text always fits: every capacity is at least the inline one.
        m_used = other.m_used;
        copyUnits(m_data, other.m_inline, m_used);
        return *this;
    }
    // This string's own block is freed before it adopts the other's block.
    if (onHeap())
        std::free(m_data);
    m_data = other.m_data;
    m_allocated = other.m_allocated;
    m_used = other.m_used;
    // The source is left as a valid empty inline string.
    other.m_data = other.m_inline;
    other.m_allocated = kInlineCapacity;
    other.m_used = 1;
    other.m_inline[0] = 0;
    return *this;
}

template <typename T>
void StringBase<T>::assign(const T* text, s32 length)
{
    if (!text) {
        // A null m_data is pointed at the inline array before the terminator is written.
        if (!m_data) {
            m_data = m_inline;
            m_allocated = kInlineCapacity;
        }
        m_used = 1;
        m_data[0] = 0;
        return;
    }
    if (text == m_data) {
        // The text is already in place; only a shorter length changes it.
        if (length >= 0 && static_cast<u32>(length) + 1 < m_used) {
            m_used = static_cast<u32>(length) + 1;
            m_data[length] = 0;
        }
        return;
    }
    // A negative length means measure up to the terminator.
    const u32 count = length < 0 ? textLength(text) : static_cast<u32>(length);
    const u32 used = count + 1;
    T* old = nullptr;
    if (used > m_allocated) {
        // The old block goes after the copy: text may point into it.
        old = m_data && onHeap() ? m_data : nullptr;
        takeStorage(used);
    }
    // memmove, because text may point elsewhere in this block: assigning from the third unit of
    // "hello" shifts "llo" down over its start.
    moveUnits(m_data, text, count);
    m_data[count] = 0;
    m_used = used;
    std::free(old);
}

template <typename T>
void StringBase<T>::assignConverted(const OtherChar* text)
{
    if (!text) {
        assign(static_cast<const T*>(nullptr));
        return;
    }
    const u32 count = textLength(text);
    const u32 used = count + 1;
    // Text of the other unit type is converted unit by unit, so the old block is freed before the
    // copy.
    if (used > m_allocated) {
        T* old = m_data && onHeap() ? m_data : nullptr;
        takeStorage(used);
        std::free(old);
    }
    for (u32 i = 0; i < count; ++i)
        m_data[i] = convertUnit<T>(text[i]);
    m_data[count] = 0;
    m_used = used;
}

template <typename T>
template <typename Integer>
void StringBase<T>::assignDecimal(Integer value)
{
    const DecimalText<T> text(value);
    assign(text.start, static_cast<s32>(text.length));
}

template <typename T>
void StringBase<T>::reallocate(u32 n)
{
    // Any request up to the inline capacity gets the whole inline array; leaving the heap copies
    // at most that many units.
    if (n <= kInlineCapacity) {
        if (onHeap()) {
            const u32 keep = m_used < kInlineCapacity ? m_used : kInlineCapacity;
            copyUnits(m_inline, m_data, keep);
            std::free(m_data);
            m_data = m_inline;
        }
        m_allocated = kInlineCapacity;
    } else if (onHeap()) {
        m_data = reallocateUnits(m_data, n);
        m_allocated = n;
    } else {
        T* block = allocateUnits<T>(n);
        // Only min(m_used, n) units fit in the new block; the check below then restores the
        // terminator.
        copyUnits(block, m_data, m_used < n ? m_used : n);
        m_data = block;
        m_allocated = n;
    }
    // Shrinking a 20-unit text to n = 8 keeps 7 units and puts the terminator in the eighth.
    if (m_used > m_allocated) {
        // Cut to the new capacity; the last unit becomes the terminator.
        m_used = m_allocated;
        m_data[m_used - 1] = 0;
    }
}

template <typename T>
void StringBase<T>::appendUnits(const T* text, u32 length)
{
    // m_used already counts the terminator, which the new text overwrites, so the total is m_used
    // + length.
    const u32 used = m_used + length;
    if (used > m_allocated) {
        // The text may live in this string's own block, which is about to move.
        const std::less<const T*> before;
        // std::less gives a total order even for pointers into unrelated objects, where the
        // built-in < is unspecified.
        const bool inside = !before(text, m_data) && before(text, m_data + m_allocated);
        const std::size_t offset = inside ? static_cast<std::size_t>(text - m_data) : 0;
        reallocate(used);
        if (inside)
            text = m_data + offset;
    }
    // Appending a string to itself overlaps its old terminator.
    moveUnits(m_data + m_used - 1, text, length);
    m_data[used - 1] = 0;
    m_used = used;
}

template <typename T>
StringBase<T>& StringBase<T>::append(const OtherChar* text)
{
    // A null text appends nothing.
    if (!text)
        return *this;
    const u32 length = textLength(text);
    const u32 used = m_used + length;
    if (used > m_allocated)
        reallocate(used);
    T* to = m_data + m_used - 1;
    for (u32 i = 0; i < length; ++i)
        to[i] = convertUnit<T>(text[i]);
    m_data[used - 1] = 0;
    m_used = used;
    return *this;
}

template <typename T>
StringBase<T>& StringBase<T>::append(const StringBase& other)
{
    // The length excludes the terminator; appending a string to itself is handled inside
    // appendUnits.
    appendUnits(other.m_data, other.m_used - 1);
    return *this;
}

template <typename T>
StringBase<T>& StringBase<T>::append(f32 value)
{
    char buffer[kFloatBufferSize];
    const u32 length = formatFloat(value, buffer);
    buffer[length] = 0;
    // 16-bit strings widen the formatted bytes through the converting append.
    if constexpr (std::is_same_v<T, char>)
        appendUnits(buffer, length);
    else
        append(static_cast<const char*>(buffer));
    return *this;
}

template <typename T>
StringBase<T>& StringBase<T>::appendNumber(s32 value)
{
    const DecimalText<T> text(value);
    appendUnits(text.start, text.length);
    return *this;
}

template <typename T>
StringBase<T>& StringBase<T>::appendUnsigned(u32 value)
{
    const DecimalText<T> text(value);
    appendUnits(text.start, text.length);
    return *this;
}

template <typename T>
void StringBase<T>::insert(T unit, u32 index)
{
    QE_ASSERT(index < m_used);
    // Growth roughly doubles: a full string with m_used 20 is given room for 41 units.
    if (m_allocated < m_used + 1)
        reallocate(m_used * 2 + 1);
    // The moved range includes the terminator, and index m_used - 1 inserts at the end.
    moveUnits(m_data + index + 1, m_data + index, m_used - index);
    m_data[index] = unit;
    ++m_used;
}

template <typename T>
void StringBase<T>::erase(u32 index, u32 count)
{
    QE_ASSERT(index < m_used);
    // count is clamped so the terminator survives: erase(1, 100) on "abc" leaves "a", and erasing
    // at the terminator does nothing.
    const u32 rest = m_used - 1 - index;
    if (count > rest)
        count = rest;
    moveUnits(m_data + index, m_data + index + count, m_used - index - count);
    m_used -= count;
}

template <typename T>
StringBase<T> StringBase<T>::subString(s32 index, s32 count) const
{
    QE_ASSERT(index >= 0);
    const s32 length = static_cast<s32>(m_used - 1);
    StringBase result;
    // A count of zero or less, or an index at or past the end, gives an empty string; subString(3,
    // 10) on "hello" gives "lo".
    if (count <= 0 || index >= length)
        return result;
    if (count > length - index)
        count = length - index;
    result.assign(m_data + index, count);
    return result;
}

template <typename T>
StringBase<T> StringBase<T>::subStringFrom(u32 index) const
{
    const u32 length = m_used - 1;
    StringBase result;
    if (index < length)
        result.assign(m_data + index, static_cast<s32>(length - index));
    return result;
}

template <typename T>
StringBase<T>& StringBase<T>::trim()
{
    // A text of only blanks ends with first equal to length, so it becomes empty.
    const u32 length = m_used - 1;
    u32 first = 0;
    while (first < length && isBlank(m_data[first]))
        ++first;
    u32 last = length;
    while (last > first && isBlank(m_data[last - 1]))
        --last;
    if (first == 0 && last == length)
        return *this;
    // Shrinking in place keeps the block, as copy-assigning the piece would.
    const u32 kept = last - first;
    moveUnits(m_data, m_data + first, kept);
    m_data[kept] = 0;
    m_used = kept + 1;
    return *this;
}

template <typename T>
bool StringBase<T>::operator==(const T* text) const
{
    if (!text)
        return false;
    // The terminator takes part in the comparison, so a longer or shorter text mismatches at some
    // unit; true only when both end at the same place.
    for (u32 i = 0; i < m_used; ++i) {
        if (m_data[i] != text[i])
            return false;
        if (text[i] == 0)
            return i + 1 == m_used;
    }
    return false;
}

template <typename T>
bool StringBase<T>::operator==(const StringBase& other) const
{
    if (m_used != other.m_used)
        return false;
    // Equal m_used lets memcmp compare the terminators too.
    return std::memcmp(m_data, other.m_data, static_cast<std::size_t>(m_used) * sizeof(T)) == 0;
}

template <typename T>
bool StringBase<T>::operator<(const StringBase& other) const
{
    // Units are compared over the shorter length, then the shorter string comes first: "ab" <
    // "abc".
    const u32 shorter = (m_used < other.m_used ? m_used : other.m_used) - 1;
    for (u32 i = 0; i < shorter; ++i) {
        const s32 a = orderKey(m_data[i]);
        const s32 b = orderKey(other.m_data[i]);
        if (a != b)
            return a < b;
    }
    return m_used < other.m_used;
}

template <typename T>
bool StringBase<T>::equalsIgnoreCase(const StringBase& other) const
{
    const u32 shorter = (m_used < other.m_used ? m_used : other.m_used) - 1;
    for (u32 i = 0; i < shorter; ++i) {
        if (toLowerAscii(m_data[i]) != toLowerAscii(other.m_data[i]))
            return false;
    }
    // Strings of different length never match, even when one is a prefix of the other.
    return m_used == other.m_used;
}

template <typename T>
bool StringBase<T>::equalsPrefix(const StringBase& other, u32 n) const
{
    const u32 shorter = (m_used < other.m_used ? m_used : other.m_used) - 1;
    u32 compared = 0;
    while (compared < n && compared < shorter) {
        if (m_data[compared] != other.m_data[compared])
            return false;
        ++compared;
    }
    // The first n units must agree, or both strings must be shorter than n and equal: "ab" and
    // "ab" with n = 5 match, "ab" and "abc" do not.
    return compared == n || m_used == other.m_used;
}

template <typename T>
s32 StringBase<T>::findFirst(T unit) const
{
    // The terminator is searched as well, so findFirst(0) returns the length.
    for (u32 i = 0; i < m_used; ++i)
        if (m_data[i] == unit)
            return static_cast<s32>(i);
    return -1;
}

template <typename T>
s32 StringBase<T>::findLast(T unit, s32 start) const
{
    const s32 length = static_cast<s32>(m_used - 1);
    // A negative or too-large start searches from the terminator, so findLast(0) also returns the
    // length.
    if (start < 0 || start >= length)
        start = length;
    for (s32 i = start; i >= 0; --i)
        if (m_data[i] == unit)
            return i;
    return -1;
}

template <typename T>
s32 StringBase<T>::findLastOf(const T* set, u32 count) const
{
    if (!set)
        return -1;
    // The search starts before the terminator; an empty string gives -1.
    for (s32 i = static_cast<s32>(m_used) - 2; i >= 0; --i)
        for (u32 j = 0; j < count; ++j)
            if (m_data[i] == set[j])
                return i;
    return -1;
}

template <typename T>
s32 StringBase<T>::findFirstCharNotInList(const char* set, u32 count) const
{
    // A null set matches nothing, so the first unit's index is returned.
    if (!set)
        count = 0;
    for (u32 i = 0; i + 1 < m_used; ++i) {
        u32 j = 0;
        while (j < count && m_data[i] != convertUnit<T>(set[j]))
            ++j;
        if (j == count)
            return static_cast<s32>(i);
    }
    return -1;
}

template <typename T>
s32 StringBase<T>::find(const char* text) const
{
    // A null or empty needle gives -1, not 0.
    if (!text || !*text)
        return -1;
    const u32 wanted = textLength(text);
    const u32 length = m_used - 1;
    if (wanted > length)
        return -1;
    for (u32 i = 0; i + wanted <= length; ++i) {
        u32 j = 0;
        while (j < wanted && m_data[i + j] == convertUnit<T>(text[j]))
            ++j;
        if (j == wanted)
            return static_cast<s32>(i);
    }
    return -1;
}

template <typename T>
array<StringBase<T>> StringBase<T>::split(T separator) const
{
    array<StringBase> pieces;
    const u32 length = m_used - 1;
    u32 start = 0;
    // There is always at least one piece: "a,,b" gives "a", "" and "b", a trailing separator gives
    // a final empty piece, and "" gives one empty piece.
    for (u32 i = 0; i < length; ++i) {
        if (m_data[i] == separator) {
            pieces.push_back(subString(static_cast<s32>(start), static_cast<s32>(i - start)));
            start = i + 1;
        }
    }
    pieces.push_back(subString(static_cast<s32>(start), static_cast<s32>(length - start)));
    return pieces;
}

template class StringBase<char>;
template class StringBase<wchar>;

string makeString(const char* left, const string& right)
{
    return left + right;
}

stringw makeStringw(const wchar* left, const stringw& right)
{
    return left + right;
}

const string& emptyStringc()
{
    // Built on first call; the returned reference stays valid until the program exits.
    static const string empty;
    return empty;
}

const stringw& emptyStringw()
{
    static const stringw empty;
    return empty;
}

} // namespace qe
