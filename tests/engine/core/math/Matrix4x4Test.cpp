/*
 * Tests the engine's 4x4 float matrix: its storage order and element access, the identity,
 * transpose, full and 2-D inverses, construction by kind, point and vector transforms, and the
 * full and 2-D products. Helpers build matrices from 16 column-major values, from a translation,
 * or from a 2-D rotation, scale and skew with a depth, and compare all 16 elements either exactly
 * or within a tolerance. The fixed matrix kGeneral carries the hand-checked values. Seeded mt19937
 * loops build 200 random affine matrices and 200 diagonally dominant ones and check that products
 * with their inverses come back to identity. Several tests also require that output may alias
 * input and that a failed inversion leaves the output as it was.
 */
#include "engine/core/math/Matrix4x4.h"

#include "engine/core/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace qe {
namespace {

// Values go straight into the flat storage, which is column-major, so values[12..14] become the
// translation.
matrix4x4 fromValues(const f32 (&values)[16])
{
    matrix4x4 out;
    for (u32 i = 0; i < 16; ++i)
    {
        out[i] = values[i];
    }
    return out;
}

// Starts from the default identity, so only the translation column differs.
matrix4x4 translation(f32 x, f32 y, f32 z)
{
    matrix4x4 out;
    out.setTranslation(vector3d(x, y, z));
    return out;
}

// Node-style transform: rotation, scale, skew and translation in 2-D plus a depth.
matrix4x4 affine2d(f32 angle, f32 sx, f32 sy, f32 skew, f32 tx, f32 ty, f32 depth)
{
    // Columns 0 and 1 are the rotated basis scaled by sx and sy. The skew is added to element 4
    // (row 0, column 1), so x gains a share of y.
    matrix4x4 out;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    out[0] = c * sx;
    out[1] = s * sx;
    out[4] = -s * sy + skew;
    out[5] = c * sy;
    out.setTranslation(vector3d(tx, ty, depth));
    return out;
}

void expectExactly(const matrix4x4& actual, const matrix4x4& expected, const char* what)
{
    for (u32 i = 0; i < 16; ++i)
    {
        EXPECT_EQ(actual[i], expected[i]) << what << ": element " << i;
    }
}

void expectNear(const matrix4x4& actual, const matrix4x4& expected, f32 tolerance, const char* what)
{
    for (u32 i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ": element " << i;
    }
}

// Used both as a sentinel that failed calls must leave alone and as the all-zero expectation.
matrix4x4 filled(f32 value)
{
    matrix4x4 out;
    for (f32& e : out.m)
    {
        e = value;
    }
    return out;
}

// Column-major: columns (2,1,0,0), (1,3,1,0), (0,1,4,1) and translation (5,6,7,1). Element 11 = 1
// puts a non-zero in the bottom row, so the matrix is not affine.
const f32 kGeneral[16] = {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 5, 6, 7, 1};

// Portable uniform float in [low, high) from a standard engine.
f32 uniform(std::mt19937& rng, f32 low, f32 high)
{
    // The top 24 bits divided by 2^24 land exactly on a float in [0, 1); the largest is
    // 16777215/16777216. Using the raw engine output keeps the sequence independent of the
    // standard library's distribution classes.
    return low + (high - low) * static_cast<f32>(rng() >> 8) / 16777216.0f;
}

TEST(Matrix4x4, IdentityIsSharedAndDefault)
{
    const matrix4x4& id = matrix4x4::identity();
    // identity() must hand back the same object on each call, so its address is compared.
    EXPECT_EQ(&id, &matrix4x4::identity());
    EXPECT_TRUE(id.isIdentity());
    for (u32 r = 0; r < 4; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            EXPECT_EQ(id(r, c), r == c ? 1.0f : 0.0f);
        }
    }
    expectExactly(matrix4x4(), id, "default");
}

TEST(Matrix4x4, IsIdentityUsesTheTolerance)
{
    struct Case
    {
        u32 index;
        f32 delta;
        bool expected;
    };
    // Deltas of 5e-7 and -1e-6 are accepted and 2e-6 is rejected, on diagonal and off-diagonal
    // entries alike; index 3 is row 3, column 0.
    const Case cases[] = {
        {0, 0.0f, true},
        {0, 5e-7f, true},
        {3, -1e-6f, true},
        {12, 2e-6f, false},
        {15, -2e-6f, false},
        {14, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        matrix4x4 mat;
        mat[c.index] += c.delta;
        EXPECT_EQ(mat.isIdentity(), c.expected) << c.index << " " << c.delta;
    }
}

TEST(Matrix4x4, ElementAccessIsColumnMajor)
{
    matrix4x4 mat = fromValues(kGeneral);
    // mat(r, c) reads m[c * 4 + r]: (0,3) is m[12] = 5, (2,1) is m[6] = 1, (3,2) is m[11] = 1, and
    // writing (2,3) lands in m[14].
    EXPECT_EQ(mat(0, 3), 5.0f);
    EXPECT_EQ(mat(1, 3), 6.0f);
    EXPECT_EQ(mat(2, 1), 1.0f);
    EXPECT_EQ(mat(3, 2), 1.0f);
    mat(2, 3) = 9.0f;
    EXPECT_EQ(mat[14], 9.0f);
    EXPECT_EQ(mat.getTranslation(), vector3d(5.0f, 6.0f, 9.0f));
    mat.setTranslation(vector3d(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(mat[12], -1.0f);
    EXPECT_EQ(mat[13], -2.0f);
    EXPECT_EQ(mat[14], -3.0f);
}

TEST(Matrix4x4, AssignmentCopiesAndSurvivesSelfAssignment)
{
    const matrix4x4 source = fromValues(kGeneral);
    matrix4x4 target;
    target = source;
    expectExactly(target, source, "copy");
    matrix4x4& alias = target;
    target = alias;
    expectExactly(target, source, "self");
}

TEST(Matrix4x4, Transposed)
{
    const matrix4x4 source = fromValues(kGeneral);
    matrix4x4 out;
    source.getTransposed(out);
    for (u32 r = 0; r < 4; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            EXPECT_EQ(out(r, c), source(c, r));
        }
    }
    matrix4x4 inPlace = source;
    // Transposing into itself must match transposing into a separate matrix.
    inPlace.getTransposed(inPlace);
    expectExactly(inPlace, out, "in place");
}

TEST(Matrix4x4, InverseOfGeneralMatrix)
{
    const matrix4x4 source = fromValues(kGeneral);
    matrix4x4 inv;
    ASSERT_TRUE(source.getInverse(inv));
    expectNear(source * inv, matrix4x4::identity(), 1e-5f, "M * inv");
    expectNear(inv * source, matrix4x4::identity(), 1e-5f, "inv * M");

    matrix4x4 inPlace = source;
    // In-place inversion must match the separate result bit for bit, so no input element may be
    // overwritten before it has been read.
    ASSERT_TRUE(inPlace.getInverse(inPlace));
    expectExactly(inPlace, inv, "in place");
}

TEST(Matrix4x4, SingularMatricesLeaveTheOutputUntouched)
{
    struct Case
    {
        const char* what;
        f32 d; // first diagonal element; the others are 1
        bool invertible;
    };
    // With the other diagonal entries at 1 the determinant is d. In these cases a magnitude of
    // 1e-6 or less counts as singular and 2e-6 does not.
    const Case cases[] = {
        {"det 1e-7", 1e-7f, false},
        {"det 0", 0.0f, false},
        {"det -1e-7", -1e-7f, false},
        {"det at the tolerance", 1e-6f, false},
        {"det 2e-6", 2e-6f, true},
    };
    for (const Case& c : cases)
    {
        matrix4x4 source;
        source[0] = c.d;
        const matrix4x4 sentinel = filled(42.0f);

        matrix4x4 out = sentinel;
        EXPECT_EQ(source.getInverse(out), c.invertible) << c.what;
        matrix4x4 out2d = sentinel;
        EXPECT_EQ(source.getInverse2d(out2d), c.invertible) << c.what;
        if (!c.invertible)
        {
            expectExactly(out, sentinel, c.what);
            expectExactly(out2d, sentinel, c.what);
            const matrix4x4 zero = filled(0.0f);
            // Constructing by an inverse kind from a singular source yields all zeros instead of
            // the sentinel.
            expectExactly(matrix4x4(source, matrix4x4::Kind::Inverse), zero, c.what);
            expectExactly(matrix4x4(source, matrix4x4::Kind::Inverse2d), zero, c.what);
            expectExactly(matrix4x4(source, matrix4x4::Kind::InverseTransposed), zero, c.what);
        }
        else
        {
            // EXPECT_FLOAT_EQ allows a few ulps, since 1/d is computed through the general
            // formula.
            EXPECT_FLOAT_EQ(out[0], 1.0f / c.d) << c.what;
            EXPECT_FLOAT_EQ(out2d[0], 1.0f / c.d) << c.what;
        }
    }
}

TEST(Matrix4x4, ConstructionByKind)
{
    const matrix4x4 source = fromValues(kGeneral);
    matrix4x4 transposed;
    source.getTransposed(transposed);
    matrix4x4 inverse;
    ASSERT_TRUE(source.getInverse(inverse));
    matrix4x4 inverseTransposed;
    inverse.getTransposed(inverseTransposed);
    matrix4x4 inverse2d;
    ASSERT_TRUE(source.getInverse2d(inverse2d));

    // Kind::Nothing yields all zeros, not a copy of the source.
    expectExactly(matrix4x4(source, matrix4x4::Kind::Nothing), filled(0.0f), "nothing");
    expectExactly(matrix4x4(source, matrix4x4::Kind::Copy), source, "copy");
    expectExactly(matrix4x4(source, matrix4x4::Kind::Identity), matrix4x4::identity(), "identity");
    expectExactly(matrix4x4(source, matrix4x4::Kind::Transposed), transposed, "transposed");
    expectExactly(matrix4x4(source, matrix4x4::Kind::Inverse), inverse, "inverse");
    expectExactly(matrix4x4(source, matrix4x4::Kind::Inverse2d), inverse2d, "inverse 2d");
    expectExactly(matrix4x4(source, matrix4x4::Kind::InverseTransposed), inverseTransposed, "inverse transposed");
    // The numeric value of the last kind is fixed at 6.
    EXPECT_EQ(static_cast<s32>(matrix4x4::Kind::InverseTransposed), 6);
}

TEST(Matrix4x4, Inverse2dOfTranslationDropsDepth)
{
    matrix4x4 out = filled(7.0f);
    ASSERT_TRUE(translation(10.0f, 20.0f, 5.0f).getInverse2d(out));
    // The x and y offsets are negated, depth element 14 becomes 0, and every sentinel 7 is
    // overwritten.
    expectExactly(out, translation(-10.0f, -20.0f, 0.0f), "translation");
}

TEST(Matrix4x4, Inverse2dFollowsTheGeneralFormula)
{
    // Non-affine entries exercise the s = m15 - m11 m14 terms.
    const matrix4x4 source = fromValues(kGeneral);
    const f32* m = source.m;
    // For kGeneral: s = 1 - 1*7 = -6, det = (2*3 - 1*1)*(-6) + 0 - 0 = -30, so d = -1/30. The 2-D
    // inverse writes elements 0, 1, 4, 5, 12 and 13, sets 10 and 15 to 1 and leaves the rest 0.
    const f32 s = m[15] - m[11] * m[14];
    const f32 det = (m[0] * m[5] - m[1] * m[4]) * s + (m[0] * m[7] - m[3] * m[4]) * m[13]
        - (m[1] * m[7] - m[3] * m[5]) * m[12];
    const f32 d = 1.0f / det;

    matrix4x4 expected = filled(0.0f);
    expected[0] = (m[5] * s - m[7] * m[13]) * d;
    expected[1] = (m[3] * m[13] - m[1] * m[15] + m[1] * m[11] * m[14]) * d;
    expected[4] = (m[7] * m[12] - m[4] * s) * d;
    expected[5] = (m[0] * m[15] - m[3] * m[12] - m[0] * m[11] * m[14]) * d;
    expected[12] = (m[4] * m[13] - m[5] * m[12]) * d;
    expected[13] = (m[1] * m[12] - m[0] * m[13]) * d;
    expected[10] = 1.0f;
    expected[15] = 1.0f;

    matrix4x4 out;
    ASSERT_TRUE(source.getInverse2d(out));
    expectExactly(out, expected, "general");
}

TEST(Matrix4x4, RandomAffineRoundTrip)
{
    // A fixed seed makes every run draw the same 200 matrices.
    std::mt19937 rng(12345);
    for (int i = 0; i < 200; ++i)
    {
        const matrix4x4 mat = affine2d(uniform(rng, -3.2f, 3.2f), uniform(rng, 0.25f, 4.0f),
                                       uniform(rng, 0.25f, 4.0f), uniform(rng, -0.5f, 0.5f),
                                       uniform(rng, -100.0f, 100.0f), uniform(rng, -100.0f, 100.0f),
                                       uniform(rng, -10.0f, 10.0f));

        matrix4x4 inv;
        ASSERT_TRUE(mat.getInverse(inv)) << i;
        expectNear(mat * inv, matrix4x4::identity(), 1e-4f, "M * inverse");

        // The 2-D inverse agrees with the full one on the 2-D part, and
        // composing with it gives the 2-D identity (the depth adds up).
        matrix4x4 inv2d;
        ASSERT_TRUE(mat.getInverse2d(inv2d)) << i;
        // These are the 2-D linear and translation elements; depth and the third row are not
        // compared.
        for (u32 e : {0u, 1u, 4u, 5u, 12u, 13u})
        {
            EXPECT_NEAR(inv2d[e], inv[e], 1e-4f) << i << " element " << e;
        }
        matrix4x4 product;
        matrix4x4::multiply2d(mat, inv2d, product);
        // multiply2d adds depths and the 2-D inverse has depth 0, so the product keeps the
        // original depth m[14].
        matrix4x4 expected = translation(0.0f, 0.0f, mat[14]);
        expectNear(product, expected, 1e-4f, "M * inverse2d");

        // A point mapped there and back returns.
        const vector2d p(uniform(rng, -50.0f, 50.0f), uniform(rng, -50.0f, 50.0f));
        vector2d q = p;
        // transformPoint2d changes the vector in place and returns a reference to it, so the calls
        // nest and q ends up mapped there and back.
        inv2d.transformPoint2d(mat.transformPoint2d(q));
        EXPECT_NEAR(q.x, p.x, 1e-3f) << i;
        EXPECT_NEAR(q.y, p.y, 1e-3f) << i;
    }
}

TEST(Matrix4x4, RandomGeneralRoundTrip)
{
    std::mt19937 rng(777);
    for (int i = 0; i < 200; ++i)
    {
        matrix4x4 mat;
        for (u32 e = 0; e < 16; ++e)
        {
            mat[e] = uniform(rng, -1.0f, 1.0f);
        }
        // Diagonally dominant, so well conditioned.
        for (u32 d = 0; d < 4; ++d)
        {
            // Off-diagonal entries lie in [-1, 1), so each row's three off-diagonal magnitudes sum
            // to under 3 while the diagonal is at least 4.
            mat(d, d) += 5.0f;
        }
        matrix4x4 inv;
        ASSERT_TRUE(mat.getInverse(inv)) << i;
        expectNear(mat * inv, matrix4x4::identity(), 1e-5f, "M * inverse");
        expectNear(inv * mat, matrix4x4::identity(), 1e-5f, "inverse * M");
    }
}

TEST(Matrix4x4, TransformVectorAndPoint)
{
    const matrix4x4 mat = fromValues(kGeneral);
    struct Case
    {
        vector3d in;
        vector3d expected;
    };
    // Traced for (1,2,3): 1*(2,1,0) + 2*(1,3,1) + 3*(0,1,4) + (5,6,7) = (9,16,21). The bottom-row
    // entry m[11] plays no part.
    const Case cases[] = {
        {{0, 0, 0}, {5, 6, 7}},
        {{1, 0, 0}, {7, 7, 7}},
        {{0, 1, 0}, {6, 9, 8}},
        {{0, 0, 1}, {5, 7, 11}},
        {{1, 2, 3}, {9, 16, 21}},
    };
    for (const Case& c : cases)
    {
        vector3d v = c.in;
        EXPECT_EQ(mat.transformVector(v), c.expected);
        // transformVector writes its result back into the argument as well as returning it.
        EXPECT_EQ(v, c.expected);
        vector3d w = c.in;
        EXPECT_EQ(mat.transformVect(w), c.expected);

        // The 2-D form ignores z and the third row.
        vector2d p(c.in.x, c.in.y);
        const vector2d& result = mat.transformPoint2d(p);
        EXPECT_EQ(&result, &p);
        // Only elements 0, 4, 12 feed x and 1, 5, 13 feed y.
        EXPECT_EQ(p, vector2d(2 * c.in.x + 1 * c.in.y + 5, 1 * c.in.x + 3 * c.in.y + 6));
    }
}

TEST(Matrix4x4, Multiply2d)
{
    // Translations add, depth included; untouched elements of out stay.
    matrix4x4 out = filled(9.0f);
    matrix4x4::multiply2d(translation(1.0f, 2.0f, 3.0f), translation(10.0f, 20.0f, 30.0f), out);
    EXPECT_EQ(out[12], 11.0f);
    EXPECT_EQ(out[13], 22.0f);
    EXPECT_EQ(out[14], 33.0f);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[5], 1.0f);
    for (u32 e : {2u, 3u, 6u, 7u, 8u, 9u, 10u, 11u, 15u})
    {
        EXPECT_EQ(out[e], 9.0f) << e;
    }

    // b is applied first: scaling a translation scales the offset.
    matrix4x4 scale;
    scale[0] = 2.0f;
    scale[5] = 3.0f;
    matrix4x4 product;
    matrix4x4::multiply2d(scale, translation(10.0f, 10.0f, 0.0f), product);
    // b is applied first, so the (10, 10) offset is scaled to (20, 30) while the scale stays on
    // the diagonal.
    expectExactly(product, fromValues({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 20, 30, 0, 1}), "scale * translate");

    // Agrees with the full product on the affine part.
    const matrix4x4 a = affine2d(0.3f, 2.0f, 1.5f, 0.1f, 4.0f, -7.0f, 2.0f);
    const matrix4x4 b = affine2d(-1.1f, 0.5f, 3.0f, 0.0f, -2.0f, 9.0f, 1.0f);
    matrix4x4 m2d;
    matrix4x4::multiply2d(a, b, m2d);
    const matrix4x4 full = a * b;
    // Element 14 is included, so the 2-D product must also carry depth the way the full product
    // does.
    for (u32 e : {0u, 1u, 4u, 5u, 12u, 13u, 14u})
    {
        EXPECT_NEAR(m2d[e], full[e], 1e-5f) << e;
    }

    // Output may alias an input.
    matrix4x4 alias = a;
    matrix4x4::multiply2d(alias, b, alias);
    // Aliasing the output with the first input must give the same bits as writing to a separate
    // matrix.
    expectExactly(alias, m2d, "aliased");
}

TEST(Matrix4x4, FullProduct)
{
    const matrix4x4 mat = fromValues(kGeneral);
    expectExactly(mat * matrix4x4::identity(), mat, "M * I");
    expectExactly(matrix4x4::identity() * mat, mat, "I * M");

    // (a * b) applied to a point applies b first. transformVector ignores
    // the bottom row, so compare with an affine matrix.
    matrix4x4 affine = mat;
    // Zeroing the bottom-row entry makes the matrix affine, so both routes agree.
    affine[11] = 0.0f;
    const matrix4x4 t = translation(1.0f, 2.0f, 3.0f);
    vector3d v(1.0f, 1.0f, 1.0f);
    (t * affine).transformVector(v);
    vector3d w(1.0f, 1.0f, 1.0f);
    t.transformVector(affine.transformVector(w));
    EXPECT_EQ(v, w);
}

} // namespace
} // namespace qe
