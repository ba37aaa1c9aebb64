// The web page's flattener of lists into triangles (web/triangles.h),
// built here with a store of TRIANGLES_VERTEX_ROOM vertices: fans and quad
// strips become triangles wound as the primitive winds them, each list's
// indices counted from its own first vertex; vertices are placed and
// normals turned by the list's own matrix; and a list that outgrows the
// store ends the program, saying so, rather than being drawn in part.
#include <gtest/gtest.h>

#include <vector>

#include "web/matrix.h"
#include "web/triangles.h"

namespace {

// A list of one primitive of count vertices, at x = 0, 1, 2, ...
Triangles listOf(GLenum mode, int count)
{
    startTriangles();
    beginTriangles(mode);
    for (int i = 0; i < count; ++i)
        trianglesVertex((GLfloat)i, 0.0f, 0.0f);
    return endTriangles();
}

std::vector<int> indices(const Triangles &list)
{
    return std::vector<int>(list.indices, list.indices + list.indexCount);
}

TEST(Triangles, FansAndQuadStripsBecomeTrianglesWoundAsTheyWere)
{
    Triangles fan = listOf(GL_TRIANGLE_FAN, 5);
    EXPECT_EQ(fan.vertexCount, 5);
    EXPECT_EQ(indices(fan), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    // Quads (0, 1, 3, 2) and (2, 3, 5, 4); an odd vertex at the end makes none.
    Triangles strip = listOf(GL_QUAD_STRIP, 7);
    EXPECT_EQ(strip.vertexCount, 7);
    EXPECT_EQ(indices(strip), (std::vector<int>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}));
    EXPECT_EQ(strip.vertices, fan.vertices + 6 * 5) << "the second list follows the first in the store";
}

TEST(Triangles, VerticesArePlacedAndNormalsTurnedByTheListsOwnMatrix)
{
    startTriangles();
    beginTriangles(GL_TRIANGLE_FAN);
    pushTrianglesMatrix();
    multiply(trianglesMatrix(), translation(0.0f, 0.0f, 5.0f));
    multiply(trianglesMatrix(), rotation(90.0f, 0.0f, 0.0f, 1.0f));
    trianglesNormal(1.0f, 0.0f, 0.0f);
    trianglesVertex(1.0f, 0.0f, 0.0f);
    popTrianglesMatrix();
    trianglesVertex(1.0f, 0.0f, 0.0f);
    Triangles list = endTriangles();
    ASSERT_EQ(list.vertexCount, 2);
    const GLfloat turned[6] = {0.0f, 1.0f, 5.0f, 0.0f, 1.0f, 0.0f},
                  after[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(list.vertices[i], turned[i], 1e-6) << "turned and moved, component " << i;
        EXPECT_NEAR(list.vertices[6 + i], after[i], 1e-6) << "after the pop, component " << i;
    }
}

TEST(TrianglesDeathTest, AListThatOutgrowsTheStoreEndsTheProgramSayingSo)
{
    EXPECT_DEATH(listOf(GL_QUAD_STRIP, TRIANGLES_VERTEX_ROOM + 1),
                 "a list has more vertices than the store of triangles has room for");
}

} // namespace
