// Draws the page's "How it is built" pictures from the library's own arrays, as SVG files:
//   draw_steps <output directory>
// Each drawing is an orthographic view of a real build (or of its texture coordinates), one
// polygon per triangle, so what the page shows is what the library makes. The root element
// carries the counts it was drawn from (data-*), which the page's tests read back.
#include <icosphere/Icosphere.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using icosphere::Icosphere;
using icosphere::Vec2;
using icosphere::Vec3;

// The grid drawn on one face: small enough to count its triangles by eye.
constexpr int gridLevel = 4;
constexpr int netLevel = 3;
constexpr int shadingLevel = 2;

Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 scale(const Vec3& a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}
float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 unit(const Vec3& a) {
    return scale(a, 1.0f / std::sqrt(dot(a, a)));
}

// An orthographic camera looking at the origin from `toViewer`, z up on the picture as far as
// it can be; a point of the model becomes a point of the picture (y down) and a depth.
struct View {
    Vec3 right, up, toViewer;
    float centreX, centreY, pixelsPerUnit;
};

View viewFrom(const Vec3& toViewer, float centreX, float centreY, float pixelsPerUnit) {
    View view;
    view.toViewer = unit(toViewer);
    Vec3 hint{0.0f, 0.0f, 1.0f};
    if (std::fabs(dot(hint, view.toViewer)) > 0.99f) {
        hint = {0.0f, 1.0f, 0.0f};
    }
    view.right = unit(cross(hint, view.toViewer));
    view.up = cross(view.toViewer, view.right);
    view.centreX = centreX;
    view.centreY = centreY;
    view.pixelsPerUnit = pixelsPerUnit;
    return view;
}

struct Point {
    float x, y;
};

Point project(const View& view, const Vec3& p) {
    return {view.centreX + dot(p, view.right) * view.pixelsPerUnit,
            view.centreY - dot(p, view.up) * view.pixelsPerUnit};
}

Vec3 position(const Icosphere& sphere, std::uint32_t vertex) {
    const float* p = sphere.positions().data() + 3 * static_cast<std::size_t>(vertex);
    return {p[0], p[1], p[2]};
}

Vec3 normal(const Icosphere& sphere, std::uint32_t vertex) {
    const float* n = sphere.normals().data() + 3 * static_cast<std::size_t>(vertex);
    return {n[0], n[1], n[2]};
}

Vec2 texCoord(const Icosphere& sphere, std::uint32_t vertex) {
    const float* t = sphere.texCoords().data() + 2 * static_cast<std::size_t>(vertex);
    return {t[0], t[1]};
}

std::uint32_t corner(const Icosphere& sphere, std::uint32_t triangle, int which) {
    return sphere
        .indices()[3 * static_cast<std::size_t>(triangle) + static_cast<std::size_t>(which)];
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    std::string result = text;
    if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) {
        result.resize(result.size() - 2);
    }
    return result == "-0" ? "0" : result;
}

std::string polygon(const Point (&corners)[3], const std::string& attributes) {
    std::string text = "<polygon points=\"";
    for (int i = 0; i < 3; ++i) {
        text += (i ? " " : "") + number(corners[i].x) + "," + number(corners[i].y);
    }
    return text + "\" " + attributes + "/>\n";
}

std::string line(const Point& a, const Point& b, const std::string& attributes) {
    return "<line x1=\"" + number(a.x) + "\" y1=\"" + number(a.y) + "\" x2=\"" + number(b.x) +
           "\" y2=\"" + number(b.y) + "\" " + attributes + "/>\n";
}

std::string circle(const Point& at, float radius, const std::string& attributes) {
    return "<circle cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) + "\" r=\"" + number(radius) +
           "\" " + attributes + "/>\n";
}

// Lambert light from the upper left, in front: a grey-blue from dark to light.
const Vec3 light = unit({-0.45f, 0.55f, 0.7f});

std::string shade(const View& view, const Vec3& n) {
    const Vec3 seen{dot(n, view.right), dot(n, view.up), dot(n, view.toViewer)};
    const float lit = 0.2f + 0.8f * std::max(0.0f, dot(seen, light));
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(60 + 160 * lit),
                  static_cast<int>(80 + 160 * lit), static_cast<int>(110 + 145 * lit));
    return text;
}

Vec3 triangleNormal(const Icosphere& sphere, std::uint32_t t) {
    const Vec3 a = position(sphere, corner(sphere, t, 0));
    return unit(cross(sub(position(sphere, corner(sphere, t, 1)), a),
                      sub(position(sphere, corner(sphere, t, 2)), a)));
}

Vec3 centroid(const Icosphere& sphere, std::uint32_t t) {
    Vec3 sum;
    for (int i = 0; i < 3; ++i) {
        sum = add(sum, position(sphere, corner(sphere, t, i)));
    }
    return scale(sum, 1.0f / 3.0f);
}

// The sphere's triangles, those facing away first (faint), then the near ones shaded by their
// own normal, so that the near ones cover the far ones.
std::string sphereTriangles(const Icosphere& sphere, const View& view, std::uint32_t count,
                            bool showBack) {
    std::string back;
    std::string front;
    for (std::uint32_t t = 0; t < count; ++t) {
        Point corners[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = project(view, position(sphere, corner(sphere, t, i)));
        }
        const Vec3 n = triangleNormal(sphere, t);
        if (dot(n, view.toViewer) > 0.0f) {
            front += polygon(corners, "class=\"face\" fill=\"" + shade(view, n) + "\"");
        } else if (showBack) {
            back += polygon(corners, "class=\"face back\"");
        }
    }
    return back + front;
}

bool writeSvg(const std::string& directory, const std::string& name, int width, int height,
              const std::string& counts, const std::string& title, const std::string& body) {
    const std::string path = directory + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::printf("[ERROR] cannot write %s\n", path.c_str());
        return false;
    }
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
        std::to_string(height) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
        std::to_string(height) + "\" " + counts + ">\n<title>" + title +
        "</title>\n<style>polygon{stroke:#202020;stroke-width:1;stroke-linejoin:round}"
        ".back{fill:none;stroke:#8090a0;stroke-dasharray:3 3}"
        ".flat{fill:none;stroke:#f0c040;stroke-width:2;stroke-dasharray:6 4}"
        ".net{fill:#d8dce4}.outline{fill:none;stroke:#202020;stroke-width:2.5}"
        ".seam{stroke:#e04020;stroke-width:4;stroke-linecap:round}"
        ".normal{stroke:#f0c040;stroke-width:1.5}"
        "circle{fill:#f0c040;stroke:#202020}"
        ".sphere{fill:none;stroke:#808080;stroke-dasharray:2 4}</style>\n" +
        body + "</svg>\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// The bare icosahedron: level 1, its 20 faces and its 12 corners.
bool drawIcosahedron(const std::string& directory) {
    const Icosphere sphere(1.0f, 1, false);
    const View view = viewFrom({0.9f, 0.35f, 0.3f}, 130.0f, 130.0f, 110.0f);
    std::string body = sphereTriangles(sphere, view, sphere.triangleCount(), true);
    std::set<std::tuple<float, float, float>> corners;
    for (std::uint32_t v = 0; v < sphere.vertexCount(); ++v) {
        const Vec3 p = position(sphere, v);
        if (corners.insert({p.x, p.y, p.z}).second) {
            body += circle(project(view, p), dot(p, view.toViewer) > 0.0f ? 4.0f : 2.5f, "");
        }
    }
    return writeSvg(directory, "how-icosahedron.svg", 260, 260,
                    "data-faces=\"" + std::to_string(sphere.triangleCount()) +
                        "\" data-vertices=\"" + std::to_string(corners.size()) + "\"",
                    "The icosahedron: 20 triangular faces meeting at 12 corners", body);
}

// The first face of a level-n build, as the texture lays it out: the flat n x n grid.
bool drawFaceGrid(const std::string& directory) {
    const Icosphere sphere(1.0f, gridLevel, false);
    const std::uint32_t triangles = gridLevel * gridLevel;
    float minS = 1.0f, maxS = 0.0f, minT = 1.0f, maxT = 0.0f;
    for (std::uint32_t v = 0; v < 3 * triangles; ++v) {
        const Vec2 t = texCoord(sphere, corner(sphere, v / 3, static_cast<int>(v % 3)));
        minS = std::min(minS, t.x);
        maxS = std::max(maxS, t.x);
        minT = std::min(minT, t.y);
        maxT = std::max(maxT, t.y);
    }
    // The texture's pixels are square: 1024 x 512 for the unit square of coordinates.
    const float pixels = 220.0f / ((maxS - minS) * 1024.0f);
    const auto at = [&](const Vec2& t) {
        return Point{20.0f + (t.x - minS) * 1024.0f * pixels,
                     20.0f + (t.y - minT) * 512.0f * pixels};
    };
    std::string body;
    std::set<std::pair<float, float>> points;
    std::string dots;
    for (std::uint32_t t = 0; t < triangles; ++t) {
        Point corners[3];
        for (int i = 0; i < 3; ++i) {
            const Vec2 q = texCoord(sphere, corner(sphere, t, i));
            corners[i] = at(q);
            if (points.insert({q.x, q.y}).second) {
                dots += circle(corners[i], 3.0f, "");
            }
        }
        body += polygon(corners, "class=\"face net\"");
    }
    const int height = static_cast<int>(std::ceil(40.0f + (maxT - minT) * 512.0f * pixels));
    return writeSvg(
        directory, "how-grid.svg", 260, height,
        "data-level=\"" + std::to_string(gridLevel) + "\" data-triangles=\"" +
            std::to_string(triangles) + "\" data-points=\"" + std::to_string(points.size()) + "\"",
        "One face cut into a " + std::to_string(gridLevel) + " by " + std::to_string(gridLevel) +
            " grid of " + std::to_string(triangles) + " triangles",
        body + dots);
}

// The same face's triangles where the build puts them, on the sphere, seen from the side of
// the flat face they came from (dashed), with the sphere's outline.
bool drawPushed(const std::string& directory) {
    const Icosphere sphere(1.0f, gridLevel, false);
    const Icosphere base(1.0f, 1, false);
    const std::uint32_t triangles = gridLevel * gridLevel;
    const Vec3 faceNormal = triangleNormal(base, 0);
    const Vec3 faceCentre = centroid(base, 0);
    // Half from the face's front, half from along it: the bulge shows against the flat face.
    const Vec3 across = unit(sub(position(base, corner(base, 0, 0)), faceCentre));
    const Vec3 toViewer = add(scale(faceNormal, 0.5f), scale(cross(faceNormal, across), 0.87f));
    View view = viewFrom(toViewer, 0.0f, 0.0f, 170.0f);
    const Point middle = project(view, faceCentre);
    view.centreX = 130.0f - (middle.x - view.centreX);
    view.centreY = 110.0f - (middle.y - view.centreY);
    std::string body = "<circle cx=\"" + number(view.centreX) + "\" cy=\"" + number(view.centreY) +
                       "\" r=\"" + number(view.pixelsPerUnit) + "\" class=\"sphere\"/>\n";
    body += sphereTriangles(sphere, view, triangles, false);
    Point flat[3];
    for (int i = 0; i < 3; ++i) {
        flat[i] = project(view, position(base, corner(base, 0, i)));
    }
    body += polygon(flat, "class=\"flat\"");
    return writeSvg(directory, "how-pushed.svg", 260, 220,
                    "data-level=\"" + std::to_string(gridLevel) + "\" data-triangles=\"" +
                        std::to_string(triangles) + "\"",
                    "The grid's points pushed out onto the sphere; the flat face dashed", body);
}

// The whole texture layout: a level-n build's triangles at their texture coordinates, the 20
// faces outlined, and the seams, where the net is cut and the sphere's edges meet again.
bool drawNet(const std::string& directory) {
    const Icosphere sphere(1.0f, netLevel, false);
    const Icosphere base(1.0f, 1, false);
    const float pixels = 0.5f;
    const auto at = [&](const Vec2& t) {
        return Point{8.0f + t.x * 1024.0f * pixels, 8.0f + t.y * 512.0f * pixels};
    };
    std::string body;
    for (std::uint32_t t = 0; t < sphere.triangleCount(); ++t) {
        Point corners[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = at(texCoord(sphere, corner(sphere, t, i)));
        }
        body += polygon(corners, "class=\"face net\"");
    }
    for (std::uint32_t t = 0; t < base.triangleCount(); ++t) {
        Point corners[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = at(texCoord(base, corner(base, t, i)));
        }
        body += polygon(corners, "class=\"outline\"");
    }
    for (const auto& seam : icosphere::seamSegments) {
        body += line(at({seam[0], seam[1]}), at({seam[2], seam[3]}), "class=\"seam\"");
    }
    return writeSvg(
        directory, "how-net.svg", 528, 272,
        "data-faces=\"" + std::to_string(base.triangleCount()) + "\" data-triangles=\"" +
            std::to_string(sphere.triangleCount()) + "\" data-seams=\"" +
            std::to_string(sizeof icosphere::seamSegments / sizeof icosphere::seamSegments[0]) +
            "\"",
        "The net: the 20 faces laid out flat, the seams in red", body);
}

// Flat against smooth: the same level built both ways, each with its normals drawn: one per
// triangle, across its face, against one per shared vertex, out from the centre.
bool drawShading(const std::string& directory) {
    const Icosphere flat(1.0f, shadingLevel, false);
    const Icosphere smooth(1.0f, shadingLevel, true);
    const Vec3 toViewer{0.9f, 0.35f, 0.3f};
    const View left = viewFrom(toViewer, 115.0f, 120.0f, 85.0f);
    const View right = viewFrom(toViewer, 345.0f, 120.0f, 85.0f);
    std::string body = sphereTriangles(flat, left, flat.triangleCount(), false);
    for (std::uint32_t t = 0; t < flat.triangleCount(); ++t) {
        const Vec3 n = normal(flat, corner(flat, t, 0));
        const Vec3 from = centroid(flat, t);
        if (dot(n, left.toViewer) > 0.0f) {
            body += line(project(left, from), project(left, add(from, scale(n, 0.3f))),
                         "class=\"normal\"");
        }
    }
    // Smooth: each triangle lit by its corners' normals together, as the light runs over it.
    std::string smoothBody;
    for (std::uint32_t t = 0; t < smooth.triangleCount(); ++t) {
        Point corners[3];
        Vec3 sum;
        for (int i = 0; i < 3; ++i) {
            corners[i] = project(right, position(smooth, corner(smooth, t, i)));
            sum = add(sum, normal(smooth, corner(smooth, t, i)));
        }
        if (dot(triangleNormal(smooth, t), right.toViewer) > 0.0f) {
            smoothBody +=
                polygon(corners, "class=\"face\" fill=\"" + shade(right, unit(sum)) + "\"");
        }
    }
    for (std::uint32_t v = 0; v < smooth.vertexCount(); ++v) {
        const Vec3 n = normal(smooth, v);
        const Vec3 from = position(smooth, v);
        if (dot(n, right.toViewer) > 0.0f) {
            smoothBody += line(project(right, from), project(right, add(from, scale(n, 0.3f))),
                               "class=\"normal\"");
        }
    }
    return writeSvg(directory, "how-shading.svg", 460, 240,
                    "data-level=\"" + std::to_string(shadingLevel) + "\" data-triangles=\"" +
                        std::to_string(flat.triangleCount()) + "\" data-flat-vertices=\"" +
                        std::to_string(flat.vertexCount()) + "\" data-smooth-vertices=\"" +
                        std::to_string(smooth.vertexCount()) + "\"",
                    "Flat: one normal per triangle; smooth: one per shared vertex, out from the "
                    "centre",
                    body + smoothBody);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("[ERROR] usage: draw_steps <output directory>\n");
        std::fflush(stdout);
        return 2;
    }
    const std::string directory = argv[1];
    const bool drawn = drawIcosahedron(directory) && drawFaceGrid(directory) &&
                       drawPushed(directory) && drawNet(directory) && drawShading(directory);
    std::fflush(stdout);
    return drawn ? 0 : 1;
}
