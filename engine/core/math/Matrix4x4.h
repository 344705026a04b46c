#pragma once

// A 4x4 float matrix stored column by column (element 4 * column + row, the
// translation in 12 to 14). Node transforms need only the 2-D affine elements
// (0, 1, 4, 5, 12, 13) and the depth (14); the 2d operations touch no others.

#include "engine/core/base/Assert.h"
#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"

namespace qe {

class matrix4x4
{
public:
    // How the (source, kind) constructor builds the new matrix.
    enum class Kind : s32
    {
        Nothing = 0,           // no source values; the matrix is zeroed
        Copy = 1,              // copy of the source
        Identity = 2,          // identity, source ignored
        Transposed = 3,        // transpose of the source
        Inverse = 4,           // getInverse of the source, zeros if singular
        Inverse2d = 5,         // getInverse2d of the source, zeros if singular
        InverseTransposed = 6, // transposed getInverse, zeros if singular
    };

    f32 m[16];

    // Identity.
    constexpr matrix4x4()
        : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }

    matrix4x4(const matrix4x4& source, Kind kind);
    matrix4x4(const matrix4x4& other) = default;

    // Copies the 16 floats unless other is this matrix.
    matrix4x4& operator=(const matrix4x4& other);

    // For returning an identity by reference.
    static const matrix4x4& identity();

    f32& operator[](u32 index)
    {
        QE_ASSERT(index < 16);
        return m[index];
    }

    const f32& operator[](u32 index) const
    {
        QE_ASSERT(index < 16);
        return m[index];
    }

    f32& operator()(u32 row, u32 column)
    {
        QE_ASSERT(row < 4 && column < 4);
        return m[4 * column + row];
    }

    const f32& operator()(u32 row, u32 column) const
    {
        QE_ASSERT(row < 4 && column < 4);
        return m[4 * column + row];
    }

    vector3d getTranslation() const { return vector3d(m[12], m[13], m[14]); }

    void setTranslation(const vector3d& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    // Near-identity: each element within kRoundingError.
    bool isIdentity() const;

    void getTransposed(matrix4x4& out) const;

    // Full inverse through the adjugate. Returns false and leaves out as it
    // was when |determinant| <= kRoundingError. out may be this matrix.
    bool getInverse(matrix4x4& out) const;

    // Inverts the 2-D part only: out gets the affine elements, 1 in elements
    // 10 and 15 and no depth translation. Fails as getInverse does; out may be
    // this matrix.
    bool getInverse2d(matrix4x4& out) const;

    // Full 4x3 transform of a point, in place; returns v.
    vector3d& transformVector(vector3d& v) const;
    vector3d& transformVect(vector3d& v) const { return transformVector(v); }

    // 2-D affine transform of a point, in place; returns p.
    vector2d& transformPoint2d(vector2d& p) const;

    // out = a * b over the 2-D elements (b applied first), depths summed; the
    // rest of out is kept. out may alias a or b.
    static void multiply2d(const matrix4x4& a, const matrix4x4& b, matrix4x4& out);

    // Full 4x4 product: (a * b) applied to a point applies b first.
    matrix4x4 operator*(const matrix4x4& other) const;
};

} // namespace qe
