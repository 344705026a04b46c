#pragma once

// The engine's value strings: `string` holds bytes, `stringw` 16-bit units.
// Short texts (15 bytes or 7 units) stay in a buffer inside the object; longer
// ones get a heap block sized to fit, never rounded up (only insert doubles).
//
// The two kinds convert per unit with no code page: bytes widen with sign
// extension (0x80 becomes 0xFF80), units narrow to their low byte. A narrow
// text therefore survives a trip through wide text unchanged.

#include "engine/core/base/Assert.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"

#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qe {

template <typename T>
class StringBase
{
public:
    // The unit type of the other string kind, for cross-kind conversion.
    using OtherChar = std::conditional_t<std::is_same_v<T, char>, wchar, char>;

    // Capacity of the inline buffer in units, terminator included.
    static constexpr u32 kInlineCapacity = 16 / sizeof(T);

    StringBase() noexcept
        : m_data(m_inline), m_allocated(kInlineCapacity), m_used(1)
    {
        m_inline[0] = 0;
    }

    // A null text gives an empty string.
    StringBase(const T* text)
        : StringBase()
    {
        if (text)
            initialize(text, measure(text));
    }

    // Converts unit by unit (sign extension or low byte), up to the first zero.
    StringBase(const OtherChar* text);
    explicit StringBase(const StringBase<OtherChar>& other);

    // Sized exactly to the source's text; short texts stay inline.
    StringBase(const StringBase& other)
        : StringBase(Unset{})
    {
        initialize(other.m_data, other.m_used - 1);
    }

    // Takes over the other's heap block; the other is left empty.
    StringBase(StringBase&& other) noexcept;

    // Decimal text, correct for the most negative s32 too.
    explicit StringBase(s32 value);
    explicit StringBase(u32 value);

    // Six decimals with trailing zeros (and then a trailing point) dropped:
    // 1.5 -> "1.5", 100 -> "100", -1e-7 -> "-0".
    explicit StringBase(f32 value);

    ~StringBase();

    // Self-assignment does nothing; capacity never shrinks.
    StringBase& operator=(const StringBase& other);
    StringBase& operator=(StringBase&& other) noexcept;
    StringBase& operator=(const T* text)
    {
        assign(text);
        return *this;
    }

    // A length of -1 means the text is zero-terminated. Null empties the
    // string but keeps any heap block. Safe with text inside this string.
    void assign(const T* text, s32 length = -1);

    // Resizes the buffer to exactly n units (inline when n fits there),
    // truncating a longer text.
    void reallocate(u32 n);

    const T* c_str() const { return m_data; }
    u32 size() const { return m_used - 1; }
    bool empty() const { return m_used == 1; }
    u32 capacity() const { return m_allocated; }

    // Index may reach the terminator.
    T& operator[](u32 index)
    {
        QE_ASSERT(index < m_used);
        return m_data[index];
    }

    const T& operator[](u32 index) const
    {
        QE_ASSERT(index < m_used);
        return m_data[index];
    }

    // Appending grows the block only as far as the new length. Null appends
    // nothing; the text may point into this string.
    StringBase& append(const T* text)
    {
        if (text)
            appendUnits(text, measure(text));
        return *this;
    }
    StringBase& append(const OtherChar* text);
    StringBase& append(const StringBase& other);
    StringBase& append(f32 value);
    StringBase& appendNumber(s32 value);
    StringBase& appendUnsigned(u32 value);

    // index may equal the length. Unlike append, a full string doubles here
    // (used * 2 + 1).
    void insert(T unit, u32 index);

    // index may equal the length; a count reaching past the end stops there.
    void erase(u32 index, u32 count);

    // An index past the text or a count below 1 gives an empty string; a long
    // count stops at the end.
    StringBase subString(s32 index, s32 count) const;
    StringBase subStringFrom(u32 index) const;

    // Drops leading and trailing " ", "\t", "\n" and "\r".
    StringBase& trim();

    bool operator==(const T* text) const;
    bool operator==(const StringBase& other) const;
    bool operator!=(const T* text) const { return !(*this == text); }
    bool operator!=(const StringBase& other) const { return !(*this == other); }

    // Lexicographic, a prefix first. `string` takes its bytes as signed,
    // `stringw` its units as unsigned: string-keyed maps sort by this.
    bool operator<(const StringBase& other) const;

    // ASCII letters only are folded.
    bool equalsIgnoreCase(const StringBase& other) const;

    // True when the first n units match, or when both texts are equal.
    bool equalsPrefix(const StringBase& other, u32 n) const;

    // Searches return an index, or -1 for no match. findFirst and findLast see
    // the terminator too, so findFirst(0) is the length.
    s32 findFirst(T unit) const;

    // Looks backwards from start; a negative or too large start begins at the
    // terminator.
    s32 findLast(T unit, s32 start = -1) const;

    // Last position holding any of set[0, count).
    s32 findLastOf(const T* set, u32 count) const;

    // First position holding none of the bytes set[0, count), compared after
    // widening them.
    s32 findFirstCharNotInList(const char* set, u32 count) const;

    // Where text first occurs; a null or empty text is never found.
    s32 find(const char* text) const;

    // The pieces between separators, empty ones included: "a;;b;" gives
    // "a", "", "b", ""; an empty string gives one empty piece.
    array<StringBase> split(T separator) const;

    // Concatenation: the left operand copied, the right one appended (a
    // temporary left operand is appended to in place). A null text counts as
    // empty; a narrow text after a wide string is widened.
    friend StringBase operator+(const StringBase& left, const StringBase& right) { return joined(left, right); }
    friend StringBase operator+(const StringBase& left, const char* right) { return joined(left, right); }
    friend StringBase operator+(const T* left, const StringBase& right) { return joined(left, right); }
    friend StringBase operator+(StringBase&& left, const StringBase& right) { return std::move(left.append(right)); }
    friend StringBase operator+(StringBase&& left, const char* right) { return std::move(left.append(right)); }

private:
    struct Unset
    {
    };

    // No storage at all: the blank state other constructors fill in.
    explicit StringBase(Unset) noexcept
        : m_data(nullptr), m_allocated(0), m_used(0)
    {
    }

    bool onHeap() const { return m_data != m_inline; }

    // Inline so that the length of a literal is known at compile time.
    static u32 measure(const T* text) { return static_cast<u32>(std::char_traits<T>::length(text)); }

    static u32 lengthOf(const StringBase& text) { return text.size(); }
    template <typename Unit>
    static u32 lengthOf(const Unit* text)
    {
        return text ? static_cast<u32>(std::char_traits<Unit>::length(text)) : 0;
    }

    // left then right in one block of exactly the joint length (inline when
    // it fits), where copying left and then appending could allocate twice.
    template <typename Left, typename Right>
    static StringBase joined(const Left& left, const Right& right)
    {
        StringBase result;
        result.reallocate(lengthOf(left) + lengthOf(right) + 1);
        result.append(left).append(right);
        return result;
    }

    static T* allocateBlock(u32 count);

    // Points data at the inline buffer when used units fit in it, else at a
    // new block of exactly used units; an old block is the caller's to free.
    void takeStorage(u32 used)
    {
        if (used <= kInlineCapacity) {
            m_data = m_inline;
            m_allocated = kInlineCapacity;
        } else {
            m_data = allocateBlock(used);
            m_allocated = used;
        }
    }

    // From a state without a heap block: exactly length + 1 units, inline
    // when they fit.
    void initialize(const T* text, u32 length)
    {
        m_used = length + 1;
        takeStorage(m_used);
        std::memcpy(m_data, text, static_cast<std::size_t>(length) * sizeof(T));
        m_data[length] = 0;
    }

    void appendUnits(const T* text, u32 length);
    void assignConverted(const OtherChar* text);
    template <typename Integer>
    void assignDecimal(Integer value);

    T m_inline[kInlineCapacity];
    T* m_data;
    u32 m_allocated;
    u32 m_used;
};

using string = StringBase<char>;
using stringw = StringBase<wchar>;

extern template class StringBase<char>;
extern template class StringBase<wchar>;

// Concatenation as a function, for callers that want a name.
string makeString(const char* left, const string& right);
stringw makeStringw(const wchar* left, const stringw& right);

// Maps keyed by text test equality first (length, then units) and order by
// operator< otherwise, so one walk step costs one comparison.
template <typename T>
struct KeyOrder<StringBase<T>, void>
{
    static int compare(const StringBase<T>& a, const StringBase<T>& b)
    {
        if (a == b)
            return 0;
        return a < b ? -1 : 1;
    }
};

// Shared empty strings for lookups that find nothing.
const string& emptyStringc();
const stringw& emptyStringw();

} // namespace qe
