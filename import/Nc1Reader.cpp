#include "import/Nc1Reader.h"

#include "import/Nc1Contours.h"
#include "import/Nc1Faces.h"
#include "import/Nc1File.h"
#include "import/Nc1Offset.h"
#include "import/StrokeFont.h"
#include "geometry/PolygonTests.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vltp {

namespace {

class TNc1Load {
public:
    TNc1Load(TImportStore& store, const TNc1Environment& env) : store_(store), env_(env) {}

    bool Run(const std::vector<std::vector<std::string>>& files, const std::vector<std::string>& names)
    {
        store_.diagnostics.clear();
        store_.InchFactor = 25.4;
        store_.UnitSystem = env_.unit == 1.0 ? "METRIC" : "IMPERIAL";
        store_.ClearRoleTables();
        store_.ClearProfileTypes();
        BuildStrokeFont(store_.strokeFont);
        const bool plasma = env_.cutLayerTool == 1;
        const double kerf = env_.cuttingLayer && std::isfinite(env_.kerfWidth) ? env_.kerfWidth * env_.unit : 0.0;

        for (size_t i = 0; i < files.size(); ++i) {
            fileNo_ = static_cast<int>(i) + 1;
            name_ = i < names.size() ? names[i] : std::string();
            try {
                if (!ReadFile(files[i]))
                    return Refuse();
            } catch (const ENc1Data& e) {
                Diagnose(text_.SourceLine(e.Line()), e.what());
                return Refuse();
            } catch (const std::bad_alloc&) {
                Diagnose(0, "out of memory");
                return Refuse();
            } catch (const std::exception& e) {
                Diagnose(0, e.what());
                return Refuse();
            }
        }
        Finish(plasma, kerf);
        if (store_.parts.empty()) {
            if (store_.diagnostics.empty())
                store_.diagnostics.push_back(TLoadDiagnostic{0, 0, "no file gave a part"});
            return false;
        }
        return true;
    }

private:
    void Diagnose(int line, const std::string& text) { store_.diagnostics.push_back({fileNo_, line, text}); }

    bool Refuse()
    {
        store_.FreeLoadedPartsContours();
        store_.ClearRoleTables();
        store_.ClearProfileTypes();
        return false;
    }

    bool ReadFile(const std::vector<std::string>& raw)
    {
        text_ = PrepareNc1Text(raw);
        TNc1Header header;
        if (!ReadNc1Header(text_, env_.unit, fileNo_, header, store_.diagnostics))
            return false;
        if (!CheckNc1Blocks(text_, env_.unit, fileNo_, store_.diagnostics))
            return false;
        TNc1BlockCounts counts;
        ScanNC1Blocks(text_, counts);
        if (counts.KA > 0)
            ReorderAKStartPoint(text_.lines, header.L / 2.0);

        TNc1FaceLayout layout;
        switch (header.profile) {
        case TNc1Profile::I: case TNc1Profile::U: case TNc1Profile::M: case TNc1Profile::RU: {
            const double W = header.W, H = header.H;
            layout.T = header.TF;
            layout.OffsetU = 0.0;
            layout.OffsetV = W + header.TF;
            layout.OffsetO = W + H;
            layout.WidthO = W;
            layout.OffsetH = 2.0 * W + H;
            layout.TopH = 2.0 * W + 2.0 * H;
            // Without a face-u outline the web's outline is the part's outer contour 0.
            layout.AdvanceV = counts.AKu >= 0;
            break;
        }
        case TNc1Profile::B:
            layout.AdvanceV = false;
            break;
        default:
            Diagnose(text_.SourceLine(8), "profile code \"" + header.code.substr(0, 20) + "\" builds no part");
            return true;
        }

        int quantity = env_.enablePartQuantity ? header.quantity : 1;
        const int first = static_cast<int>(store_.parts.size());
        if (quantity < 1)
            quantity = 1;
        if (static_cast<long long>(first) + quantity > MAX_PARTS) {
            Diagnose(text_.SourceLine(6), "the quantity " + std::to_string(header.quantity) +
                                              " would take the load beyond " + std::to_string(MAX_PARTS) + " parts");
            return false;
        }

        TNc1Build build{store_, TNc1LineEnv{ArcDistance(), env_.unit, &pointsLeft_}, env_.reporter};
        int contour = 0;
        TNc1FaceRects rects;
        BuildFaceContours(build, text_.lines, first, contour, layout, rects);
        const TContour* outer = ContourAt(store_.parts, first, 0);
        if (outer == nullptr || outer->Count() < 3) {
            Diagnose(text_.SourceLine(kNc1FirstBlockLine), "the file has no outer contour (AK block)");
            return false;
        }
        // Slots left empty by a face without contours stay as empty contours, never null.
        for (auto& c : store_.parts[static_cast<size_t>(first)])
            if (!c)
                c = NewContour();
        double xAdjust = 0.0;
        int next = static_cast<int>(store_.parts[static_cast<size_t>(first)].size());
        AddPieceMarkText(store_, store_.strokeFont, rects.V, first, next, header.pieceMark,
                         PieceMarkTextFactor(env_.pieceMarkSize), xAdjust, env_.markerMirror);
        store_.profileTypes[static_cast<size_t>(first)] = header.code;

        long long partPoints = 0;
        for (const auto& c : store_.parts[static_cast<size_t>(first)])
            partPoints += c->Count();
        for (int q = 1; q < quantity; ++q) {
            ChargePoints(build.env, static_cast<size_t>(partPoints));
            CopyPart(first, first + q);
        }
        return true;
    }

    double ArcDistance() const
    {
        const double apd = store_.ArcPointsDistance;
        return std::isfinite(apd) && apd > 0.0 ? std::max(apd, 0.01) : 0.1;
    }

    void CopyPart(int from, int to)
    {
        auto& parts = store_.parts;
        parts.resize(static_cast<size_t>(to) + 1);
        const auto& src = parts[static_cast<size_t>(from)];
        auto& dst = parts[static_cast<size_t>(to)];
        dst.clear();
        for (const auto& c : src)
            dst.push_back(c ? std::make_shared<TContour>(*c) : NewContour());
        for (int r = 0; r < kRoleCount; ++r) {
            auto& table = store_.Role(static_cast<TRole>(r));
            table[static_cast<size_t>(to)] = table[static_cast<size_t>(from)];
        }
        store_.profileTypes[static_cast<size_t>(to)] = store_.profileTypes[static_cast<size_t>(from)];
    }

    bool Flag(TRole role, size_t p, size_t k) const { return k < MAX_CONTOURS && p < MAX_PARTS && store_.Role(role)[p][k]; }

    void Finish(bool plasma, double kerf)
    {
        auto& parts = store_.parts;
        for (size_t p = 0; p < parts.size(); ++p)
            for (size_t k = 0; k < parts[p].size(); ++k) {
                TContour* c = parts[p][k].get();
                if (c == nullptr || c->Count() < 3)
                    continue;
                if (Flag(TRole::Strips, p, k) || Flag(TRole::InitialCutLines, p, k) ||
                    Flag(TRole::FinalCutLines, p, k) || Flag(TRole::Markers, p, k))
                    continue;
                if (c->Last() != c->First())
                    c->Add(c->First());
            }
        if (plasma)
            for (size_t p = 0; p < parts.size(); ++p)
                for (size_t k = 0; k < parts[p].size(); ++k) {
                    TContour* c = parts[p][k].get();
                    if (c == nullptr || Flag(TRole::BOControlPoints, p, k))
                        continue;
                    if (Flag(TRole::BOHoles, p, k) || Flag(TRole::IK, p, k))
                        OffsetContour(*c, false, kerf * 0.5);
                }
        for (size_t p = 0; p < parts.size(); ++p)
            for (size_t k = 0; k < parts[p].size(); ++k) {
                TContour* c = parts[p][k].get();
                if (c != nullptr && Flag(TRole::IK, p, k) && c->Count() > 50 && PolygonDirection(*c))
                    std::reverse(c->begin(), c->end());
            }
    }

    TImportStore& store_;
    const TNc1Environment& env_;
    int fileNo_ = 0;
    long long pointsLeft_ = env_.maxPoints;
    std::string name_;
    TNc1Text text_;
};

} // namespace

double PieceMarkTextFactor(int item)
{
    static const double kFactors[] = {0.5, 0.25, 0.5, 0.75, 1.0, 1.25};
    return item >= 0 && item < 6 ? kFactors[item] : 0.0;
}

bool LoadNc1Files(TImportStore& store, const TNc1Environment& env, const std::vector<std::vector<std::string>>& files,
                  const std::vector<std::string>& names)
{
    try {
        TNc1Load load(store, env);
        return load.Run(files, names);
    } catch (...) {
        store.FreeLoadedPartsContours();
        store.diagnostics.push_back(TLoadDiagnostic{0, 0, "unexpected failure"});
        return false;
    }
}

} // namespace vltp
