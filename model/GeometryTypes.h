#pragma once
// The point and contour model shared by the program, the import library and the engines.
//
// Coordinates are layout millimetres: a sheet of width W and height H covers [0, W] x [0, H].
// The view shows the layout point (x, y) at (x, -y); the point-in-polygon tests take
// their test point in those view coordinates (see PolygonTests.h).
// "None" is the index -1 and the point (-1, -1).
#include <array>
#include <atomic>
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

// Corners of an axis-aligned rectangle; Bottom is the smaller layout Y.
struct TRectPoints {
    TTocka BottomLeft;
    TTocka BottomRight;
    TTocka TopRight;
    TTocka TopLeft;
};

// A contour: an ordered list that owns its points, stored contiguously. It carries no
// closed flag (see PolygonDirection for the one routine that expects the repeated first point).
//
// Measures of the points (the box, the areas) are kept with the contour once the geometry
// kernel has computed them (geometry/BoundingRect.h, geometry/PolygonTests.h), so that
// repeated tests do not scan the points again. Every non-const access forgets them: the
// editors, the point accessors, data(), begin()/end() and Points() of a non-const contour.
// Contract: a reference, pointer or iterator obtained from a non-const access is not
// written to after a measure of the contour has been read since it was obtained (take it
// anew; the kernel's debug build checks every measure it reads against the points).
// The measures may be filled by several readers at once (the slots are claimed
// atomically); writing the points while another thread reads the contour is a race, as
// for any container.
class TContour {
public:
    // The measures kept with the points.
    enum TMeasure : uint8_t { BoxMeasure = 0, AreaMeasure = 1, AreaAboutFirstMeasure = 2 };

    TContour() = default;
    explicit TContour(std::vector<VLTTocka> pts) : pts_(std::move(pts)) {}
    TContour(const TContour& o) : pts_(o.pts_) { CopyMeasures(o); }
    TContour(TContour&& o) noexcept : pts_(std::move(o.pts_))
    {
        CopyMeasures(o);
        o.Changed();
    }
    TContour& operator=(const TContour& o)
    {
        if (this != &o) {
            pts_ = o.pts_;
            CopyMeasures(o);
        }
        return *this;
    }
    TContour& operator=(TContour&& o) noexcept
    {
        if (this != &o) {
            pts_ = std::move(o.pts_);
            CopyMeasures(o);
            o.Changed();
        }
        return *this;
    }

    int Count() const { return static_cast<int>(pts_.size()); }
    bool Empty() const { return pts_.empty(); }
    int Add(const VLTTocka& p) { Changed(); pts_.push_back(p); return Count() - 1; }
    int Add(double x, double y) { return Add(VLTTocka{x, y}); }
    void Insert(int index, const VLTTocka& p) { Changed(); pts_.insert(pts_.begin() + index, p); }
    void Delete(int index) { Changed(); pts_.erase(pts_.begin() + index); }
    void Clear() { Changed(); pts_.clear(); }
    void SetCapacity(int n) { if (n > 0) pts_.reserve(static_cast<size_t>(n)); }
    void Resize(int n) { Changed(); pts_.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

    VLTTocka& operator[](int i) { Changed(); return pts_[static_cast<size_t>(i)]; }
    const VLTTocka& operator[](int i) const { return pts_[static_cast<size_t>(i)]; }
    VLTTocka& First() { Changed(); return pts_.front(); }
    const VLTTocka& First() const { return pts_.front(); }
    VLTTocka& Last() { Changed(); return pts_.back(); }
    const VLTTocka& Last() const { return pts_.back(); }

    VLTTocka* data() { Changed(); return pts_.data(); }
    const VLTTocka* data() const { return pts_.data(); }
    auto begin() { Changed(); return pts_.begin(); }
    auto end() { Changed(); return pts_.end(); }
    auto begin() const { return pts_.begin(); }
    auto end() const { return pts_.end(); }
    std::vector<VLTTocka>& Points() { Changed(); return pts_; }
    const std::vector<VLTTocka>& Points() const { return pts_; }

    // The kept box, when there is one.
    bool KeptBox(TRectPoints& box) const
    {
        if (!(state_.load(std::memory_order_acquire) & Valid(BoxMeasure)))
            return false;
        box = box_;
        return true;
    }
    // The kept area of the kind named, when there is one.
    bool KeptArea(TMeasure which, double& area) const
    {
        if (!(state_.load(std::memory_order_acquire) & Valid(which)))
            return false;
        area = area_[which == AreaMeasure ? 0 : 1];
        return true;
    }
    // Keep a measure computed from the current points (a slot another reader is filling
    // or has filled is left to it).
    void KeepBox(const TRectPoints& box) const
    {
        if (Claim(BoxMeasure)) {
            box_ = box;
            Publish(BoxMeasure);
        }
    }
    void KeepArea(TMeasure which, double area) const
    {
        if (Claim(which)) {
            area_[which == AreaMeasure ? 0 : 1] = area;
            Publish(which);
        }
    }
    // Keep box as the only measure of the points just written (through a non-const access
    // since any measure was read): the writer has the contour to itself, so no slot is claimed.
    void KeepBoxOfWrittenPoints(const TRectPoints& box)
    {
        box_ = box;
        state_.store(Valid(BoxMeasure), std::memory_order_release);
    }

private:
    static constexpr uint8_t Valid(TMeasure m) { return static_cast<uint8_t>(1u << m); }
    static constexpr uint8_t Filling(TMeasure m) { return static_cast<uint8_t>(0x10u << m); }

    void Changed()
    {
        if (state_.load(std::memory_order_relaxed) != 0)
            state_.store(0, std::memory_order_relaxed);
    }
    bool Claim(TMeasure m) const
    {
        uint8_t s = state_.load(std::memory_order_relaxed);
        do {
            if (s & (Valid(m) | Filling(m)))
                return false;
        } while (!state_.compare_exchange_weak(s, static_cast<uint8_t>(s | Filling(m)), std::memory_order_acquire,
                                               std::memory_order_relaxed));
        return true;
    }
    void Publish(TMeasure m) const
    {
        uint8_t s = state_.load(std::memory_order_relaxed);
        while (!state_.compare_exchange_weak(s, static_cast<uint8_t>((s & ~Filling(m)) | Valid(m)),
                                             std::memory_order_release, std::memory_order_relaxed)) {
        }
    }
    void CopyMeasures(const TContour& o)
    {
        const uint8_t s = o.state_.load(std::memory_order_acquire);
        // Only kept slots are read: a slot being filled is not complete.
        if (s & Valid(BoxMeasure))
            box_ = o.box_;
        if (s & Valid(AreaMeasure))
            area_[0] = o.area_[0];
        if (s & Valid(AreaAboutFirstMeasure))
            area_[1] = o.area_[1];
        state_.store(static_cast<uint8_t>(s & 0x0F), std::memory_order_release);
    }

    std::vector<VLTTocka> pts_;
    mutable std::atomic<uint8_t> state_{0}; // low bits: measure kept; high bits: being filled
    mutable TRectPoints box_{};
    mutable double area_[2]{};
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
