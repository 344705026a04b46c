/*
 * A 4x4 float matrix stored column by column: row r, column c sits at m[4c + r], so the
 * translation is m[12], m[13] and m[14]. The Kind constructor builds copies, transposes and
 * inverses through the getters below, and a failed inversion gives an all-zero matrix. The inverse
 * and transpose getters build into a temporary first, so out may be the matrix itself. The 2d
 * functions compute only the x/y block and the translation. Both inversions and isIdentity use
 * kRoundingError as an absolute threshold.
 */
#include "engine/core/math/Matrix4x4.h"

#include "engine/core/math/MathUtil.h"

namespace qe {

namespace {

void setZero(matrix4x4& out)
{
    for (f32& e : out.m)
    {
        e = 0.0f;
    }
}

void transposeInPlace(matrix4x4& mat)
{
    for (u32 r = 0; r < 4; ++r)
    {
        for (u32 c = r + 1; c < 4; ++c)
        {
            // c starts above r, so each off-diagonal pair is swapped once and the diagonal stays
            // put.
            const f32 tmp = mat.m[4 * c + r];
            mat.m[4 * c + r] = mat.m[4 * r + c];
            mat.m[4 * r + c] = tmp;
        }
    }
}

} // namespace

matrix4x4::matrix4x4(const matrix4x4& source, Kind kind)
{
    switch (kind)
    {
    case Kind::Copy:
        *this = source;
        break;
    case Kind::Identity:
        *this = identity();
        break;
    case Kind::Transposed:
        source.getTransposed(*this);
        break;
    case Kind::Inverse:
        // getInverse leaves out untouched when it fails, so without setZero the new matrix would
        // hold whatever the member started with.
        if (!source.getInverse(*this))
        {
            setZero(*this);
        }
        break;
    case Kind::Inverse2d:
        if (!source.getInverse2d(*this))
        {
            setZero(*this);
        }
        break;
    case Kind::InverseTransposed:
        if (source.getInverse(*this))
        {
            // A singular source gives zeros here too, not a transposed leftover.
            transposeInPlace(*this);
        }
        else
        {
            setZero(*this);
        }
        break;
    case Kind::Nothing:
    default:
        // Zeroed rather than left indeterminate, so reading it is defined.
        setZero(*this);
        break;
    }
}

matrix4x4& matrix4x4::operator=(const matrix4x4& other)
{
    // Assigning a matrix to itself skips the copy; otherwise all 16 elements are copied one by
    // one.
    if (this != &other)
    {
        for (u32 i = 0; i < 16; ++i)
        {
            m[i] = other.m[i];
        }
    }
    return *this;
}

const matrix4x4& matrix4x4::identity()
{
    // A function-local static is built once, on the first call. Kind::Identity and isIdentity both
    // use this one instance.
    static const matrix4x4 kIdentity;
    return kIdentity;
}

bool matrix4x4::isIdentity() const
{
    const matrix4x4& id = identity();
    for (u32 i = 0; i < 16; ++i)
    {
        // The test is absolute and per element: a diagonal entry of 1.0000005 still passes, while
        // 1.00001 fails.
        if (!isWithin(m[i] - id.m[i], kRoundingError))
        {
            return false;
        }
    }
    return true;
}

void matrix4x4::getTransposed(matrix4x4& out) const
{
    // Copying first lets out be this matrix.
    matrix4x4 t(*this);
    transposeInPlace(t);
    out = t;
}

bool matrix4x4::getInverse(matrix4x4& out) const
{
    // a(r, c) is row r of column c.
    const auto a = [this](u32 r, u32 c) { return m[4 * c + r]; };

    // 2x2 minors of rows 0 and 1 (s) and of rows 2 and 3 (c), by column pair.
    const f32 s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1); // columns 0, 1
    const f32 s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2); // columns 0, 2
    const f32 s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3); // columns 0, 3
    const f32 s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2); // columns 1, 2
    const f32 s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3); // columns 1, 3
    const f32 s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3); // columns 2, 3

    const f32 c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1); // columns 0, 1
    const f32 c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2); // columns 0, 2
    const f32 c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3); // columns 0, 3
    const f32 c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2); // columns 1, 2
    const f32 c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3); // columns 1, 3
    const f32 c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3); // columns 2, 3

    // Laplace expansion along rows 0 and 1: each minor times its complement.
    const f32 det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The test is absolute, so a uniform scale by 0.001, with det about 1e-9, returns false and
    // leaves out untouched.
    if (isWithin(det, kRoundingError))
    {
        return false;
    }
    // For diag(2, 2, 2, 1), s0 is 4, c5 is 2 and det is 8; the first entry below becomes
    // a(1,1)·c5·d = 2 × 2 / 8 = 0.5.
    const f32 d = 1.0f / det;

    // Adjugate (cofactors of the transpose) times 1 / det. Built in a
    // temporary so that out may be this matrix.
    matrix4x4 inv;
    const auto set = [&inv](u32 r, u32 c, f32 v) { inv.m[4 * c + r] = v; };

    set(0, 0, (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * d);
    set(0, 1, (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * d);
    set(0, 2, (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * d);
    set(0, 3, (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * d);

    set(1, 0, (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * d);
    set(1, 1, (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * d);
    set(1, 2, (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * d);
    set(1, 3, (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * d);

    set(2, 0, (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * d);
    set(2, 1, (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * d);
    set(2, 2, (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * d);
    set(2, 3, (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * d);

    set(3, 0, (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * d);
    set(3, 1, (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * d);
    set(3, 2, (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * d);
    set(3, 3, (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * d);

    // out is written only on success.
    out = inv;
    return true;
}

bool matrix4x4::getInverse2d(matrix4x4& out) const
{
    // With m3, m7 and m11 zero and m15 one, s is 1 and det reduces to m0·m5 - m1·m4.
    const f32 s = m[15] - m[11] * m[14];
    const f32 det = (m[0] * m[5] - m[1] * m[4]) * s
        + (m[0] * m[7] - m[3] * m[4]) * m[13]
        - (m[1] * m[7] - m[3] * m[5]) * m[12];
    if (isWithin(det, kRoundingError))
    {
        return false;
    }
    const f32 d = 1.0f / det;

    // Kind::Nothing zeroes inv, so every element not set below ends as 0, including the z
    // translation m14. m10 and m15 are then forced to 1.
    matrix4x4 inv(*this, Kind::Nothing);
    inv.m[0] = (m[5] * s - m[7] * m[13]) * d;
    inv.m[1] = (m[3] * m[13] - m[1] * m[15] + m[1] * m[11] * m[14]) * d;
    inv.m[4] = (m[7] * m[12] - m[4] * s) * d;
    inv.m[5] = (m[0] * m[15] - m[3] * m[12] - m[0] * m[11] * m[14]) * d;
    // Take a scale of 2 with translation (4, 6). det is 4, inv.m0 and inv.m5 are 0.5, m12 is (0·6
    // - 2·4) / 4 = -2 and m13 is (0·4 - 2·6) / 4 = -3, which maps (4, 6) back to the origin.
    inv.m[12] = (m[4] * m[13] - m[5] * m[12]) * d;
    inv.m[13] = (m[1] * m[12] - m[0] * m[13]) * d;
    inv.m[10] = 1.0f;
    inv.m[15] = 1.0f;

    out = inv;
    return true;
}

vector3d& matrix4x4::transformVector(vector3d& v) const
{
    // v is treated as a point with w = 1: the translation is added, row 3 is unused and nothing is
    // divided. The locals keep the original components for all three rows.
    const f32 x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    const f32 y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    const f32 z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

vector2d& matrix4x4::transformPoint2d(vector2d& p) const
{
    // The z column and z row are ignored; only the x/y block and the translation are used.
    const f32 x = m[0] * p.x + m[4] * p.y + m[12];
    const f32 y = m[1] * p.x + m[5] * p.y + m[13];
    p.x = x;
    p.y = y;
    return p;
}

void matrix4x4::multiply2d(const matrix4x4& a, const matrix4x4& b, matrix4x4& out)
{
    // Each result goes into a local before any store, so out may be a or b. Only seven elements of
    // out are written, and the rest keep what out held.
    const f32 o0 = a.m[0] * b.m[0] + a.m[4] * b.m[1];
    const f32 o1 = a.m[1] * b.m[0] + a.m[5] * b.m[1];
    const f32 o4 = a.m[0] * b.m[4] + a.m[4] * b.m[5];
    const f32 o5 = a.m[1] * b.m[4] + a.m[5] * b.m[5];
    const f32 o12 = a.m[0] * b.m[12] + a.m[4] * b.m[13] + a.m[12];
    const f32 o13 = a.m[1] * b.m[12] + a.m[5] * b.m[13] + a.m[13];
    // The z translations simply add; nothing scales them.
    const f32 o14 = a.m[14] + b.m[14];
    out.m[0] = o0;
    out.m[1] = o1;
    out.m[4] = o4;
    out.m[5] = o5;
    out.m[12] = o12;
    out.m[13] = o13;
    out.m[14] = o14;
}

matrix4x4 matrix4x4::operator*(const matrix4x4& other) const
{
    // Kind::Nothing zeroes out first, and every element is then overwritten.
    matrix4x4 out(*this, Kind::Nothing);
    for (u32 c = 0; c < 4; ++c)
    {
        for (u32 r = 0; r < 4; ++r)
        {
            f32 sum = 0.0f;
            for (u32 k = 0; k < 4; ++k)
            {
                // Each entry is the sum of this(r, k)·other(k, c), the product this × other.
                // Applied to a column vector, other's transform therefore acts first.
                sum += m[4 * k + r] * other.m[4 * c + k];
            }
            out.m[4 * c + r] = sum;
        }
    }
    return out;
}

} // namespace qe
