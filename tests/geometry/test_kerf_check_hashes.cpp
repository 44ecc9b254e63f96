// The kerf-check contours of a fixed set of shapes, compared to 1e-6 mm with recorded
// hashes: wavy outlines (with and without holes, both orientations), circles, round holes,
// triangles, and every polygon of the ESICUP instances (tests/data/esicup), as
// read and once more with their edges split into short runs of straight vertices and
// turned by an odd angle. A change of the builder that moves any point, drops or adds one,
// or changes the corner records fails here.
//
// To record the hashes anew (only after a change that is meant to change the contours):
//   VLT_RECORD_KERF_HASHES=1 build/bin/test_geometry --gtest_filter='KerfCheckHashes.*'
#include "../support/ResultHash.h"
#include "geometry/KerfCheck.h"

#include "KerfTestUtil.h"
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPark = 30000.0;
const std::string kHashFile = std::string(VLT_FIXTURES_DIR) + "/geometry/kerf_check_contour_hashes.txt";

using THash = TResultHash;

// Builds the kerf-check contours of one part at d = 2 and adds them, the corner records and
// the messages to the hash. The part is part 0 of session s (one session serves every part:
// a session is large to build).
void HashKerfCheck(kt::Session& s, TPartContours part, THash& hash)
{
    s->partsContoursList.clear();
    s->deletedPatternIndex.clear();
    s.reporter.Clear();
    const int i = s.AddPart(std::move(part));
    s->PartsContoursListKERF_CHECK = DeepCopyParts(s->partsContoursList);
    scalePolygonToolPathKerf_OVERLAP_CHECK(*s, s->PartsContoursListKERF_CHECK, i, 2.0);
    const TPartContours& out = s->PartsContoursListKERF_CHECK[static_cast<size_t>(i)];
    hash.Add(static_cast<uint64_t>(out.size()));
    for (const PContour& c : out) {
        hash.Add(static_cast<uint64_t>(c ? c->Count() : -1));
        if (c)
            for (const TTocka& p : *c)
                hash.Add(p);
    }
    hash.Add(static_cast<uint64_t>(s->tockeKerfCheck.size()));
    for (const TTockeKerfLine& r : s->tockeKerfCheck) {
        hash.Add(static_cast<uint64_t>(r.IsTrueVertex));
        hash.Add(r.vertexPoint), hash.Add(r.prevPoint), hash.Add(r.middlePoint), hash.Add(r.nextPoint);
    }
    for (const std::string& text : s.reporter.Texts()) {
        hash.Add(static_cast<uint64_t>(text.size()));
        for (const char ch : text)
            hash.Add(static_cast<uint64_t>(static_cast<unsigned char>(ch)));
    }
}

// The benchmark's wavy outline: n points about (cx, cy), closed by its first point.
PContour Wavy(int n, double cx, double cy, double radius, int lobes, double depth = 0.15, bool cw = false)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i % n) / n * (cw ? -1.0 : 1.0);
        const double r = radius * (1.0 + depth * std::sin(lobes * t));
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

struct TShape {
    std::string name;
    std::vector<TPartContours> parts;
};

std::vector<TShape> SyntheticShapes()
{
    std::vector<TShape> out;
    TShape wavy{"wavy", {}};
    for (int i = 0; i < 200; i += 7) {
        const int n = 200 + (i * 1800) / 199;
        wavy.parts.push_back({Wavy(n, kPark, kPark, 100.0 + (i % 7) * 20.0, 5 + i % 4)});
    }
    out.push_back(std::move(wavy));

    TShape mixed{"wavy_cw_offcentre_holes", {}};
    mixed.parts.push_back({Wavy(600, kPark + 0.37, kPark - 0.21, 150.0, 7, 0.25, true)});
    mixed.parts.push_back({Wavy(900, kPark, kPark, 200.0, 3, 0.4), Wavy(300, kPark, kPark, 60.0, 4, 0.2, true)});
    mixed.parts.push_back({Wavy(120, kPark, kPark, 80.0, 11, 0.3)});
    mixed.parts.push_back({kt::Rect(kPark - 150, kPark - 150, kPark + 150, kPark + 150),
                           kt::Circle(kPark - 70, kPark - 70, 30, 72, true),
                           Wavy(240, kPark + 70, kPark + 70, 60.0, 1, 0.01, true)});
    mixed.parts.push_back({kt::Circle(kPark, kPark, 120, 90)});
    mixed.parts.push_back({kt::Contour({{kPark, kPark}, {kPark + 90, kPark + 5}, {kPark + 20, kPark + 60}, {kPark, kPark}})});
    out.push_back(std::move(mixed));
    return out;
}

// The polygons of one ESICUP instance (nesting XML), each once as read, scaled so that its
// largest extent is 400 mm about the parking point, and once with its edges split into
// runs of at most 6 mm and turned by 37 degrees.
std::vector<TPartContours> EsicupParts(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    // The attribute name="value" of the tag text, or NAN.
    const auto attribute = [](const std::string& tag, const char* name) {
        const size_t at = tag.find(std::string(" ") + name + "=\"");
        return at == std::string::npos ? NAN : std::strtod(tag.c_str() + at + std::strlen(name) + 3, nullptr);
    };
    std::vector<TPartContours> parts;
    std::map<std::string, bool> seen;
    for (size_t at = xml.find("<polygon "); at != std::string::npos; at = xml.find("<polygon ", at + 1)) {
        const size_t end = xml.find("</polygon>", at);
        if (end == std::string::npos)
            break;
        const size_t idAt = xml.find("id=\"", at);
        const std::string id = xml.substr(idAt + 4, xml.find('"', idAt + 4) - idAt - 4);
        if (seen[id])
            continue;
        seen[id] = true;
        std::vector<TTocka> pts;
        for (size_t sg = xml.find("<segment", at); sg < end; sg = xml.find("<segment", sg + 1)) {
            const std::string tag = xml.substr(sg, xml.find("/>", sg) - sg);
            pts.push_back({attribute(tag, "x0"), -attribute(tag, "y0")});
        }
        if (pts.size() < 3)
            continue;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const TTocka& q : pts)
            x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y), x1 = std::max(x1, q.X), y1 = std::max(y1, q.Y);
        const double extent = std::max(x1 - x0, y1 - y0);
        if (!(extent > 0.0))
            continue;
        const double k = 400.0 / extent;
        const TTocka mid{(x0 + x1) / 2, (y0 + y1) / 2};
        auto plain = NewContour();
        for (const TTocka& q : pts)
            plain->Add(kPark + (q.X - mid.X) * k, kPark + (q.Y - mid.Y) * k);
        plain->Add(plain->First());
        const double a = 37.0 * std::numbers::pi / 180.0;
        const double ca = std::cos(a), sa = std::sin(a);
        auto split = NewContour();
        for (int e = 0; e + 1 < plain->Count(); ++e) {
            const TTocka A = (*plain)[e], B = (*plain)[e + 1];
            const int runs = std::max(1, static_cast<int>(std::ceil(kt::Dist(A, B) / 6.0)));
            for (int r = 0; r < runs; ++r) {
                const double t = static_cast<double>(r) / runs;
                const double x = A.X + (B.X - A.X) * t - kPark, y = A.Y + (B.Y - A.Y) * t - kPark;
                split->Add(kPark + x * ca - y * sa, kPark + x * sa + y * ca);
            }
        }
        split->Add(split->First());
        parts.push_back({plain});
        parts.push_back({split});
    }
    return parts;
}

std::filesystem::path EsicupDir() { return std::filesystem::path(VLT_SOURCE_DIR) / "tests" / "data" / "esicup"; }

std::map<std::string, std::string> ComputeHashes()
{
    std::map<std::string, std::string> hashes;
    kt::Session s;
    for (TShape& shape : SyntheticShapes()) {
        THash h;
        for (TPartContours& part : shape.parts)
            HashKerfCheck(s, std::move(part), h);
        hashes[shape.name] = h.Hex();
    }
    for (const auto& entry : std::filesystem::directory_iterator(EsicupDir())) {
        if (entry.path().extension() != ".xml")
            continue;
        THash h;
        for (TPartContours& part : EsicupParts(entry.path()))
            HashKerfCheck(s, std::move(part), h);
        hashes["esicup_" + entry.path().stem().string()] = h.Hex();
    }
    return hashes;
}

std::map<std::string, std::string> ReadHashes()
{
    std::map<std::string, std::string> out;
    std::ifstream in(kHashFile);
    std::string name, hash;
    while (in >> name >> hash)
        out[name] = hash;
    return out;
}

} // namespace

TEST(KerfCheckHashes, ContoursMatchTheRecordedOnes)
{
    const auto hashes = ComputeHashes();
    if (std::getenv("VLT_RECORD_KERF_HASHES") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(kHashFile).parent_path());
        std::ofstream out(kHashFile);
        for (const auto& [name, hash] : hashes)
            out << name << ' ' << hash << '\n';
        GTEST_SKIP() << "recorded " << hashes.size() << " hashes in " << kHashFile;
    }
    const auto recorded = ReadHashes();
    ASSERT_FALSE(recorded.empty()) << "no hashes in " << kHashFile;
    for (const auto& [name, hash] : hashes) {
        const auto it = recorded.find(name);
        ASSERT_NE(it, recorded.end()) << name << " has no recorded hash";
        EXPECT_EQ(hash, it->second) << "the kerf-check contours of " << name << " changed";
    }
    // Every recorded figure is compared: a missing instance file is a fault, not a skip.
    EXPECT_EQ(hashes.size(), recorded.size()) << "instances missing under " << EsicupDir();
}
