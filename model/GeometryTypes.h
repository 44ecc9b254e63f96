#pragma once
// The point and contour model shared by the program, the import library and the engines.
//
// Coordinates are layout millimetres: a sheet of width W and height H covers [0, W] x [0, H].
// The view shows the layout point (x, y) at (x, -y); the point-in-polygon tests take
// their test point in those view coordinates (see PolygonTests.h).
// "None" is the index -1 and the point (-1, -1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A point value: X then Y.
struct TTocka {
    double X = 0.0;
    double Y = 0.0;
};

// The element of every contour. Points are stored by value inside their contour, so a
// reference to a slot stays bound to that slot; moving a part changes them in place.
using VLTTocka = TTocka;

inline bool operator==(const TTocka& a, const TTocka& b) { return a.X == b.X && a.Y == b.Y; }
inline bool operator!=(const TTocka& a, const TTocka& b) { return !(a == b); }

// The point that stands for "no point".
inline constexpr TTocka NoPoint{-1.0, -1.0};
inline bool IsNoPoint(const TTocka& p) { return p.X == -1.0 && p.Y == -1.0; }

// A contour: an ordered list that owns its points, stored contiguously. It carries no
// closed flag (see PolygonDirection for the one routine that expects the repeated first point).
class TContour {
public:
    TContour() = default;
    explicit TContour(std::vector<VLTTocka> pts) : pts_(std::move(pts)) {}

    int Count() const { return static_cast<int>(pts_.size()); }
    bool Empty() const { return pts_.empty(); }
    int Add(const VLTTocka& p) { pts_.push_back(p); return Count() - 1; }
    int Add(double x, double y) { return Add(VLTTocka{x, y}); }
    void Insert(int index, const VLTTocka& p) { pts_.insert(pts_.begin() + index, p); }
    void Delete(int index) { pts_.erase(pts_.begin() + index); }
    void Clear() { pts_.clear(); }
    void SetCapacity(int n) { if (n > 0) pts_.reserve(static_cast<size_t>(n)); }
    void Resize(int n) { pts_.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

    VLTTocka& operator[](int i) { return pts_[static_cast<size_t>(i)]; }
    const VLTTocka& operator[](int i) const { return pts_[static_cast<size_t>(i)]; }
    VLTTocka& First() { return pts_.front(); }
    const VLTTocka& First() const { return pts_.front(); }
    VLTTocka& Last() { return pts_.back(); }
    const VLTTocka& Last() const { return pts_.back(); }

    VLTTocka* data() { return pts_.data(); }
    const VLTTocka* data() const { return pts_.data(); }
    auto begin() { return pts_.begin(); }
    auto end() { return pts_.end(); }
    auto begin() const { return pts_.begin(); }
    auto end() const { return pts_.end(); }
    std::vector<VLTTocka>& Points() { return pts_; }
    const std::vector<VLTTocka>& Points() const { return pts_; }

private:
    std::vector<VLTTocka> pts_;
};

// A shared handle to a contour; null is an absent contour slot.
using PContour = std::shared_ptr<TContour>;
inline PContour NewContour() { return std::make_shared<TContour>(); }

// One part: contour 0 is the outer contour, inner contours follow.
using TPartContours = std::vector<PContour>;

// A set of parts indexed by part number. Assigning a set shares its contours (the
// handles are copied, never the points); CopyPointList deep-copies one contour.
using PartsContoursList = std::vector<TPartContours>;

// The plain polygon or polyline form produced by the arc, circle and spline generators.
using TockePatternsLayouts = std::vector<TTocka>;

// Corners of an axis-aligned rectangle; Bottom is the smaller layout Y.
struct TRectPoints {
    TTocka BottomLeft;
    TTocka BottomRight;
    TTocka TopRight;
    TTocka TopLeft;
};

// One fill triangle; for an ear cut at vertex v, P1 is v, P2 the vertex after it and P3
// the vertex before it. A corner whose X is NaN is not drawn.
struct TTriangle {
    TTocka P1;
    TTocka P2;
    TTocka P3;
};
// The fill of one contour.
using TiranglesPatternsLayoutsColor = std::vector<TTriangle>;
// Fill triangles per part and contour, indexed like the part sets (contour 0 the outer
// contour). An empty table, part entry or contour entry draws nothing.
using TPartsContoursListColorTriangles = std::vector<std::vector<TiranglesPatternsLayoutsColor>>;

struct TLine {
    TTocka P1;
    TTocka P2;
};

// Vertex angle record: Kut in degrees, Gravity "+" convex or "-" concave.
struct TKut {
    double Kut = 0.0;
    std::string Gravity;
};

using TOverlapedRectItems = std::vector<int32_t>;
using TCuttOrderIndex = std::vector<int32_t>;

// Limits every deliverable shares.
inline constexpr int MAX_PARTS = 2000;
inline constexpr int MAX_CONTOURS = 201;

// Rotation centre of each part, indexed by part number.
using TcenterPartsRotation = std::array<TTocka, MAX_PARTS>;

// A contour role table: true where contour k of part p has the table's role.
using ContourFlagTable = std::array<std::array<bool, MAX_CONTOURS>, MAX_PARTS>;

// True when index is a valid per-part table index.
inline bool ValidPartIndex(int index) { return index >= 0 && index < MAX_PARTS; }

// The contour slot k of part p, or null when the part, the slot or the list is absent.
inline TContour* ContourAt(PartsContoursList& set, int p, int k)
{
    if (p < 0 || static_cast<size_t>(p) >= set.size()) return nullptr;
    auto& part = set[static_cast<size_t>(p)];
    if (k < 0 || static_cast<size_t>(k) >= part.size()) return nullptr;
    return part[static_cast<size_t>(k)].get();
}
inline const TContour* ContourAt(const PartsContoursList& set, int p, int k)
{
    if (p < 0 || static_cast<size_t>(p) >= set.size()) return nullptr;
    const auto& part = set[static_cast<size_t>(p)];
    if (k < 0 || static_cast<size_t>(k) >= part.size()) return nullptr;
    return part[static_cast<size_t>(k)].get();
}
