// The solid that is made and printed (model/solid.h), against the list the
// viewer draws: each shell closed, its triangles all facing out, no
// triangle without area, and the two shapes within the solid's stated
// tolerance of each other, both ways, over the corners of the dialogue's
// ranges and the default mug.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "model/dimensions.h"
#include "model/mug.h"
#include "model/solid.h"
#include "recorder/recorded_triangles.h"

namespace {

// The mugs: each corner of the ranges that matters for where the handle
// sits in the wall, and the mug of the README.
const float MUGS[][3] = {{1, 4, 12}, {4, 15, 32}, {1, 15, 32}, {4, 4, 12}, {2, 8, 20}};

struct Point {
    double x, y, z;
};

Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point operator*(double s, Point a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point cross(Point a, Point b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Point a)
{
    return std::sqrt(dot(a, a));
}

// A triangle soup: the solid's or the drawn list's.
struct Mesh {
    std::vector<Point> points;
    std::vector<int> corners; // three a triangle
    Point corner(int triangle, int k) const
    {
        return points[corners[3 * triangle + k]];
    }
    int triangles() const
    {
        return (int)corners.size() / 3;
    }
};

// The solid's shell (or all of it), as a mesh.
Mesh solidMesh(const Solid &solid, int shell = -1)
{
    Mesh mesh;
    for (int i = 0; i < solid.vertexCount; ++i)
        mesh.points.push_back({solid.vertices[3 * i], solid.vertices[3 * i + 1], solid.vertices[3 * i + 2]});
    for (int s = 0; s < SOLID_SHELL_COUNT; ++s) {
        if (shell >= 0 && s != shell)
            continue;
        const ShellRange &range = solid.shells[s];
        mesh.corners.insert(mesh.corners.end(), solid.triangles + 3 * range.firstTriangle,
                            solid.triangles + 3 * (range.firstTriangle + range.triangleCount));
    }
    return mesh;
}

// The triangles the viewer draws for the dimensions set now, recorded and
// flattened as the page flattens them.
Mesh drawnMesh(void)
{
    buildMugList();
    Triangles drawn = flattenRecordedList();
    Mesh mesh;
    for (int i = 0; i < drawn.vertexCount; ++i)
        mesh.points.push_back({drawn.vertices[6 * i], drawn.vertices[6 * i + 1], drawn.vertices[6 * i + 2]});
    mesh.corners.assign(drawn.indices, drawn.indices + drawn.indexCount);
    return mesh;
}

// The distance from p to the triangle a b c (its closest point found by
// the regions of the triangle's plane).
double distanceToTriangle(Point p, Point a, Point b, Point c)
{
    Point ab = b - a, ac = c - a, ap = p - a;
    double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return length(ap);
    Point bp = p - b;
    double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return length(bp);
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return length(p - (a + (d1 / (d1 - d3)) * ab));
    Point cp = p - c;
    double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return length(cp);
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return length(p - (a + (d2 / (d2 - d6)) * ac));
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return length(p - (b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b)));
    double denominator = 1 / (va + vb + vc);
    return length(p - (a + (vb * denominator) * ab + (vc * denominator) * ac));
}

// A mesh's triangles filed by the cubes of a grid that their boxes,
// widened by the tolerance, touch: what lies within the tolerance of a
// point is filed in the point's cube.
struct Grid {
    const Mesh *mesh;
    Point low;
    int size[3];
    std::vector<std::vector<int>> cubes;

    static constexpr double CUBE = 1.0; // model units

    int cubeOf(double value, int axis) const
    {
        double lowest = axis == 0 ? low.x : axis == 1 ? low.y : low.z;
        return std::clamp((int)std::floor((value - lowest) / CUBE), 0, size[axis] - 1);
    }

    explicit Grid(const Mesh &indexed) : mesh(&indexed)
    {
        Point high = low = indexed.points[0];
        for (Point p : indexed.points) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        low = low - Point{SOLID_TOLERANCE, SOLID_TOLERANCE, SOLID_TOLERANCE};
        high = high + Point{SOLID_TOLERANCE, SOLID_TOLERANCE, SOLID_TOLERANCE};
        size[0] = (int)((high.x - low.x) / CUBE) + 1;
        size[1] = (int)((high.y - low.y) / CUBE) + 1;
        size[2] = (int)((high.z - low.z) / CUBE) + 1;
        cubes.resize((size_t)size[0] * size[1] * size[2]);
        for (int t = 0; t < indexed.triangles(); ++t) {
            Point a = indexed.corner(t, 0), b = indexed.corner(t, 1), c = indexed.corner(t, 2);
            int from[3], to[3];
            double lows[3] = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                              std::min({a.z, b.z, c.z})};
            double highs[3] = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}),
                               std::max({a.z, b.z, c.z})};
            for (int axis = 0; axis < 3; ++axis) {
                from[axis] = cubeOf(lows[axis] - SOLID_TOLERANCE, axis);
                to[axis] = cubeOf(highs[axis] + SOLID_TOLERANCE, axis);
            }
            for (int i = from[0]; i <= to[0]; ++i)
                for (int j = from[1]; j <= to[1]; ++j)
                    for (int k = from[2]; k <= to[2]; ++k)
                        cubes[((size_t)i * size[1] + j) * size[2] + k].push_back(t);
        }
    }

    // The distance from p to the nearest triangle, where one lies within
    // the tolerance; more than the tolerance otherwise.
    double distance(Point p) const
    {
        double nearest = 2 * SOLID_TOLERANCE;
        size_t cube = ((size_t)cubeOf(p.x, 0) * size[1] + cubeOf(p.y, 1)) * size[2] + cubeOf(p.z, 2);
        for (int t : cubes[cube])
            nearest = std::min(
                nearest, distanceToTriangle(p, mesh->corner(t, 0), mesh->corner(t, 1), mesh->corner(t, 2)));
        return nearest;
    }
};

// Whether p lies inside the closed mesh: a ray from it, in a direction no
// edge of the mug runs in, crosses it an odd number of times.
bool inside(const Mesh &closed, Point p)
{
    const Point ray = {0.8017, 0.5021, 0.3243};
    int crossings = 0;
    for (int t = 0; t < closed.triangles(); ++t) {
        Point a = closed.corner(t, 0), e1 = closed.corner(t, 1) - a, e2 = closed.corner(t, 2) - a;
        Point q = cross(ray, e2);
        double determinant = dot(e1, q);
        if (std::fabs(determinant) < 1e-12)
            continue;
        Point s = p - a;
        double u = dot(s, q) / determinant;
        Point r = cross(s, e1);
        double v = dot(ray, r) / determinant;
        if (u >= 0 && v >= 0 && u + v <= 1 && dot(e2, r) / determinant > 0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

double signedVolume(const Mesh &mesh)
{
    double six = 0;
    for (int t = 0; t < mesh.triangles(); ++t)
        six += dot(mesh.corner(t, 0), cross(mesh.corner(t, 1), mesh.corner(t, 2)));
    return six / 6;
}

class EachMug : public testing::TestWithParam<int> {
protected:
    Solid solid;
    void SetUp() override
    {
        const float *mug = MUGS[GetParam()];
        thickness = mug[0], radius = mug[1], height = mug[2];
        solid = buildSolid();
    }
};

TEST_P(EachMug, EachShellIsClosedWithEveryTriangleFacingOut)
{
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        Mesh mesh = solidMesh(solid, shell);
        std::map<std::pair<int, int>, int> edges; // each directed edge, and how often it is used
        int outside = 0, flat = 0;
        for (int t = 0; t < mesh.triangles(); ++t) {
            for (int k = 0; k < 3; ++k) {
                int from = mesh.corners[3 * t + k], to = mesh.corners[3 * t + (k + 1) % 3];
                if (from < range.firstVertex || from >= range.firstVertex + range.vertexCount)
                    ++outside;
                ++edges[{from, to}];
            }
            Point a = mesh.corner(t, 0);
            if (length(cross(mesh.corner(t, 1) - a, mesh.corner(t, 2) - a)) / 2 < 1e-6)
                ++flat;
        }
        int unmatched = 0;
        for (const auto &edge : edges)
            if (edge.second != 1 || edges.count({edge.first.second, edge.first.first}) == 0 ||
                edges[{edge.first.second, edge.first.first}] != 1)
                ++unmatched;
        EXPECT_EQ(outside, 0) << "shell " << shell << ": corners outside its own vertices";
        EXPECT_EQ(unmatched, 0) << "shell " << shell << ": edges not used once each way (cracks, open ends, "
                                << "triangles facing the wrong way)";
        EXPECT_EQ(flat, 0) << "shell " << shell << ": triangles without area";
        EXPECT_GT(signedVolume(mesh), 0) << "shell " << shell << " is turned inside out";
    }
}

TEST_P(EachMug, ItIsTheShapeTheViewerDraws)
{
    Mesh made = solidMesh(solid), body = solidMesh(solid, SOLID_BODY),
         handle = solidMesh(solid, SOLID_HANDLE);
    Mesh drawn = drawnMesh();
    Grid nearDrawn(drawn), nearMade(made);

    // Every vertex of the solid's surface lies near what is drawn, and every
    // drawn vertex near the solid.  A vertex inside the other shape (the
    // handle's ends in the wall, the ribbons' overlaps there) is on no
    // surface that is seen: only the far ones are asked whether they are.
    const double NEAR_ENOUGH = 0.05;
    double farthest = 0;
    int away = 0;
    for (int shell = 0; shell < SOLID_SHELL_COUNT; ++shell) {
        const ShellRange &range = solid.shells[shell];
        for (int i = range.firstVertex; i < range.firstVertex + range.vertexCount; ++i) {
            double d = nearDrawn.distance(made.points[i]);
            if (d > NEAR_ENOUGH && inside(shell == SOLID_BODY ? handle : body, made.points[i]))
                continue;
            farthest = std::max(farthest, d);
            away += d > SOLID_TOLERANCE;
        }
    }
    EXPECT_EQ(away, 0) << "vertices of the solid farther than " << SOLID_TOLERANCE << " from the drawn mug";
    std::printf("the solid's vertices: at most %.4f from the drawn mug\n", farthest);

    farthest = 0, away = 0;
    for (Point p : drawn.points) {
        double d = nearMade.distance(p);
        if (d > NEAR_ENOUGH && (inside(body, p) || inside(handle, p)))
            continue;
        farthest = std::max(farthest, d);
        away += d > SOLID_TOLERANCE;
    }
    EXPECT_EQ(away, 0) << "drawn vertices farther than " << SOLID_TOLERANCE << " from the solid";
    std::printf("the drawn vertices: at most %.4f from the solid\n", farthest);

    // The bounding boxes agree.
    for (int axis = 0; axis < 3; ++axis) {
        auto value = [axis](Point p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        auto [madeLow, madeHigh] = std::minmax_element(made.points.begin(), made.points.end(),
                                                       [&](Point a, Point b) { return value(a) < value(b); });
        auto [drawnLow, drawnHigh] = std::minmax_element(
            drawn.points.begin(), drawn.points.end(), [&](Point a, Point b) { return value(a) < value(b); });
        EXPECT_NEAR(value(*madeLow), value(*drawnLow), SOLID_TOLERANCE) << "axis " << axis;
        EXPECT_NEAR(value(*madeHigh), value(*drawnHigh), SOLID_TOLERANCE) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Solid, EachMug, testing::Range(0, (int)(sizeof MUGS / sizeof MUGS[0])));

} // namespace
