#pragma once
// A drawing as plain data: primitives with their colour, line width and stipple, and texts
// at raster positions, built by pure functions and sent to a painter in one go. Vertices of
// all items live in one array, so building a list of many contours allocates rarely.
#include "view/Painter.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDrawColour {
    double r = 0.0, g = 0.0, b = 0.0;
};
inline bool operator==(const TDrawColour& a, const TDrawColour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct TDrawItem {
    enum class Kind : uint8_t { Geometry, Text };
    Kind kind = Kind::Geometry;
    TPrimitive primitive = TPrimitive::LineStrip;
    // False: the item is drawn in whatever colour is current when it is sent.
    bool setsColour = true;
    TDrawColour colour;
    double width = 1.0;
    // 0: solid.
    uint16_t stipplePattern = 0;
    int stippleFactor = 1;
    // Geometry: vertices [first, first + count) of the list; text: the raster position is
    // vertex first and the text is texts[textIndex].
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t textIndex = 0;
};

// What the 2D and the 3D list share; V is the vertex type.
template <class V>
class TDrawListOf {
public:
    std::vector<V> vertices;
    std::vector<TDrawItem> items;
    std::vector<std::string> texts;

    void Clear()
    {
        vertices.clear();
        items.clear();
        texts.clear();
    }
    bool Empty() const { return items.empty(); }

    // Starts a geometry item; append its vertices with Vertex, in order.
    TDrawItem& Begin(TPrimitive primitive, const TDrawColour& colour, double width, bool setsColour = true)
    {
        TDrawItem it;
        it.primitive = primitive;
        it.colour = colour;
        it.width = width;
        it.setsColour = setsColour;
        it.first = static_cast<uint32_t>(vertices.size());
        items.push_back(it);
        return items.back();
    }
    // Drops the last item again when it has fewer than minVertices vertices.
    void EndAtLeast(uint32_t minVertices)
    {
        if (!items.empty() && items.back().count < minVertices) {
            vertices.resize(items.back().first);
            items.pop_back();
        }
    }

protected:
    void AddVertex(const V& v)
    {
        vertices.push_back(v);
        ++items.back().count;
    }
    void AddText(const V& at, const std::string& text, const TDrawColour& colour, bool setsColour)
    {
        TDrawItem it;
        it.kind = TDrawItem::Kind::Text;
        it.colour = colour;
        it.setsColour = setsColour;
        it.first = static_cast<uint32_t>(vertices.size());
        it.count = 1;
        it.textIndex = static_cast<uint32_t>(texts.size());
        vertices.push_back(at);
        texts.push_back(text);
        items.push_back(it);
    }
};

class TDrawList : public TDrawListOf<TVertex2> {
public:
    void Vertex(double x, double y) { AddVertex(TVertex2{x, y}); }
    void Text(double x, double y, const std::string& text, const TDrawColour& colour, bool setsColour = true)
    {
        AddText(TVertex2{x, y}, text, colour, setsColour);
    }
};

// Sends the items in order: colour (when the item sets one), line width, stipple, then the
// primitive or the text.
void SendDrawList(const TDrawList& list, TPainter& painter);

// The same for a 3D pass: vertices with Z, texts at 3D raster positions.
class TDrawList3D : public TDrawListOf<TVertex3> {
public:
    // For primitives whose vertices stand in independent groups (Lines, Points, Quads,
    // Triangles): continues the last item when it draws the same primitive in the same
    // colour and width, so runs of equal pieces go out as one primitive; else Begin.
    void Join(TPrimitive primitive, const TDrawColour& colour, double width)
    {
        if (!items.empty()) {
            const TDrawItem& last = items.back();
            if (last.kind == TDrawItem::Kind::Geometry && last.primitive == primitive && last.setsColour
                && last.colour == colour && last.width == width && last.stipplePattern == 0)
                return;
        }
        Begin(primitive, colour, width);
    }
    void Vertex(double x, double y, double z) { AddVertex(TVertex3{x, y, z}); }
    void Text(double x, double y, double z, const std::string& text, const TDrawColour& colour, bool setsColour = true)
    {
        AddText(TVertex3{x, y, z}, text, colour, setsColour);
    }
};

void SendDrawList3D(const TDrawList3D& list, TPainter& painter);
