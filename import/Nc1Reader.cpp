#include "import/Nc1Reader.h"

#include "import/ImportDialogs.h"
#include "import/ImportGeometry.h"
#include "import/NC1TorchConverter.h"
#include "import/Nc1Contours.h"
#include "import/Nc1Faces.h"
#include "import/Nc1Offset.h"
#include "import/StrokeFont.h"
#include "geometry/PolygonTests.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vltp {

namespace {

// The lines of a face outline description: more of them than this and the face builders
// draw the outlines and holes into the band layout.
constexpr int kMinAkLinesForFaces = 17;
// Radius of the control circle at a face origin.
constexpr double kControlPointRadius = 0.1;

std::string TrimmedUpper(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    std::string out(s.substr(b, e - b));
    for (auto& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

std::string Trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return std::string(s.substr(b, e - b));
}

bool IsBandProfile(TNc1Profile p)
{
    return p == TNc1Profile::I || p == TNc1Profile::U || p == TNc1Profile::M || p == TNc1Profile::RU;
}

// A file that is refused: the reason is already among the diagnostics.
struct TFileRefused {};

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
        kerf_ = env_.cuttingLayer && std::isfinite(env_.kerfWidth) ? env_.kerfWidth * env_.unit : 0.0;
        halfKerf_ = kerf_ / 2.0;
        gapA_ = kerf_ == 0.0 || (env_.cuttingLayer && !env_.initialCut) ? 0.0 : 0.2;
        shiftB_ = env_.cuttingLayer && !env_.initialCut ? -halfKerf_ : 0.0;
        xOffset_ = halfKerf_ + shiftB_ + gapA_;
        textFactor_ = PieceMarkTextFactor(env_.pieceMarkSize);
        firstRecord_ = env_.layouts != nullptr ? env_.layouts->size() : 0;

        for (size_t i = 0; i < files.size(); ++i) {
            fileNo_ = static_cast<int>(i) + 1;
            name_ = i < names.size() ? names[i] : std::string();
            const size_t partsBefore = store_.parts.size();
            try {
                ReadFile(files[i]);
                continue;
            } catch (const TFileRefused&) {
            } catch (const ENc1Data& e) {
                Diagnose(text_.SourceLine(e.Line()), e.what());
            } catch (const std::bad_alloc&) {
                Diagnose(0, "out of memory");
            } catch (const std::exception& e) {
                Diagnose(0, e.what());
            }
            TakeBack(partsBefore);
        }
        Finish(plasma);
        if (store_.parts.empty()) {
            if (store_.diagnostics.empty())
                store_.diagnostics.push_back(TLoadDiagnostic{0, 0, "no file gave a part"});
            return false;
        }
        return true;
    }

private:
    void Diagnose(int line, const std::string& text) { store_.diagnostics.push_back({fileNo_, line, text}); }

    [[noreturn]] void Refuse(int line, const std::string& text)
    {
        Diagnose(line, text);
        throw TFileRefused{};
    }

    void Warn(const std::string& text)
    {
        if (env_.reporter != nullptr)
            env_.reporter->Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
        else
            DebugOutput(text);
    }

    // Takes back what a refused file built: its parts, their role flags, types and records.
    void TakeBack(size_t partsBefore)
    {
        auto& parts = store_.parts;
        for (size_t p = partsBefore; p < parts.size() && p < static_cast<size_t>(MAX_PARTS); ++p) {
            for (int r = 0; r < kRoleCount; ++r)
                store_.Role(static_cast<TRole>(r))[p].fill(false);
            store_.profileTypes[p].clear();
            store_.shaped[p] = false;
        }
        if (parts.size() > partsBefore)
            parts.resize(partsBefore);
        if (env_.layouts != nullptr && env_.layouts->size() > firstRecord_ + partsBefore)
            env_.layouts->resize(firstRecord_ + partsBefore);
    }

    void ReadFile(const std::vector<std::string>& raw)
    {
        if (DetectDuplicateContours(raw))
            Warn(kNc1DuplicateContoursText);
        text_ = PrepareNc1Text(raw);
        if (env_.torchConversion && text_.lines.size() > 8) {
            const std::string code = Trimmed(text_.lines[8]);
            if (code == "I" || code == "U")
                ConvertForTorch();
        }
        TNc1Header header;
        if (!ReadNc1Header(text_, env_.unit, fileNo_, header, store_.diagnostics))
            throw TFileRefused{};
        if (!CheckNc1Blocks(text_, env_.unit, fileNo_, store_.diagnostics))
            throw TFileRefused{};
        TNc1BlockCounts counts;
        const int akLines = ScanNC1Blocks(text_, counts);

        std::string pieceMark = header.pieceMark;
        AskPieceMark(pieceMark);
        int quantity = env_.enablePartQuantity ? header.quantity : 1;
        if (quantity < 1)
            quantity = 1;
        if (counts.KA > 0)
            ReorderAKStartPoint(text_.lines, header.L / 2.0);
        const double L = LayoutLength(header.L);
        if (header.code == "B" && header.W < 50.0)
            header.W = 0.0;
        if (ClearsInverseParts(header.code))
            ClearInverseParts();

        const int first = static_cast<int>(store_.parts.size());
        if (first >= MAX_PARTS)
            Refuse(text_.SourceLine(6), std::string(kNc1PartsLimitText) + " (none of the " + std::to_string(quantity) +
                                            " pieces was loaded)");
        const int fitting = std::min(quantity, MAX_PARTS - first);

        TNc1Build build{store_, TNc1LineEnv{ArcDistance(), env_.unit, &pointsLeft_}, env_.reporter};
        if (IsBandProfile(header.profile)) {
            const TNc1BandLayout layout = BandLayoutOf(header.profile, L, header.W, header.H, header.TF, halfKerf_,
                                                       shiftB_, gapA_, xOffset_);
            BuildBandPiece(build, header, layout, L, pieceMark, first, akLines);
            WriteRecord(first, header, L, pieceMark, layout.S);
            bandBuilt_ = true;
        } else if (header.profile == TNc1Profile::B) {
            BuildPlatePiece(build, header, pieceMark, first, counts);
        } else {
            Refuse(text_.SourceLine(8), "profile code \"" + header.code.substr(0, 20) + "\" builds no part");
        }

        long long partPoints = 0;
        for (const auto& c : store_.parts[static_cast<size_t>(first)])
            partPoints += c ? c->Count() : 0;
        for (int q = 1; q < fitting; ++q) {
            ChargePoints(build.env, static_cast<size_t>(partPoints));
            CopyPart(first, first + q);
        }
        if (fitting < quantity)
            Diagnose(text_.SourceLine(6), std::string(kNc1PartsLimitText) + " (" + std::to_string(quantity - fitting) +
                                              " of the " + std::to_string(quantity) + " pieces were not loaded)");
        if (bandBuilt_)
            ClearInverseParts();
    }

    void ConvertForTorch()
    {
        try {
            std::vector<std::string> converted = ConvertNC1ForTorch(text_.lines);
            TNc1Text next;
            for (size_t i = 0; i < converted.size(); ++i) {
                next.source.push_back(converted.size() == text_.lines.size() ? text_.SourceLine(static_cast<int>(i)) : 0);
                next.lines.push_back(Trimmed(converted[i]));
            }
            text_ = std::move(next);
        } catch (const ENc1TorchConversion& e) {
            Refuse(0, std::string("torch conversion: ") + e.what());
        }
    }

    void AskPieceMark(std::string& pieceMark)
    {
        if (cancelAll_ || env_.dialogs == nullptr)
            return;
        std::string edit = pieceMark.substr(0, 20);
        const TPieceMarkAnswer answer = env_.dialogs->RenamePieceMark(edit);
        if (answer == TPieceMarkAnswer::Ok) {
            const std::string t = TrimmedUpper(edit);
            if (!t.empty())
                pieceMark = t;
        } else if (answer == TPieceMarkAnswer::CancelAll) {
            cancelAll_ = true;
        }
    }

    // The length of the layout: the largest X the block lines reach (the first number of a
    // line); the header's length when no block line gives one.
    double LayoutLength(double headerLength) const
    {
        const auto& lines = text_.lines;
        size_t start = lines.size();
        for (size_t i = kNc1FirstBlockLine; i < lines.size(); ++i) {
            const std::string t = Trimmed(lines[i]);
            if (t == "AK" || t == "IK" || t == "BO" || t == "KA") {
                start = i;
                break;
            }
        }
        double L = 0.0;
        for (size_t i = start; i < lines.size(); ++i)
            L = std::max(L, ParseNC1Number(lines[i], static_cast<int>(i)) * env_.unit);
        return L > 0.0 ? L : headerLength;
    }

    void ClearInverseParts()
    {
        if (env_.settings != nullptr)
            env_.settings->chbxInverseItem = false;
    }

    double ArcDistance() const
    {
        const double apd = store_.ArcPointsDistance;
        return std::isfinite(apd) && apd > 0.0 ? std::max(apd, 0.01) : 0.1;
    }

    void SetRole(TRole role, int part, int contour)
    {
        if (ValidPartIndex(part) && contour >= 0 && contour < MAX_CONTOURS)
            store_.Role(role)[static_cast<size_t>(part)][static_cast<size_t>(contour)] = true;
    }

    int ContourCount(int part) const { return static_cast<int>(store_.parts[static_cast<size_t>(part)].size()); }

    TContour& NewContourOf(TNc1Build& b, int part, const TockePatternsLayouts& pts)
    {
        ChargePoints(b.env, pts.size());
        const int index = static_cast<int>(store_.parts.size()) > part ? ContourCount(part) : 0;
        TContour& c = CreateContourAt(store_.parts, part, index);
        c.Clear();
        AppendPointsToContour(c, pts);
        return c;
    }

    void BuildBandPiece(TNc1Build& b, const TNc1Header& h, const TNc1BandLayout& g, double L,
                        const std::string& pieceMark, int part, int akLines)
    {
        store_.profileTypes[static_cast<size_t>(part)] = h.code;
        // The frame, then the piece mark in the web band, then the separators.
        NewContourOf(b, part, {{0.0, 0.0}, {g.V, 0.0}, {g.V, g.S}, {0.0, g.S}, {0.0, 0.0}});
        SetRole(TRole::Strips, part, 0);
        SetRole(TRole::LayoutFrame, part, 0);
        int j = 1;
        const TRectPoints web{{0.0, g.Q}, {L, g.Q}, {L, g.Q + g.P}, {0.0, g.Q + g.P}};
        double xAdjust = 0.0;
        AddPieceMarkText(store_, store_.strokeFont, web, part, j, pieceMark, textFactor_, xAdjust, env_.markerMirror);
        for (double y : {g.Q, g.Q + g.P, g.Q + g.P + g.Rr}) {
            NewContourOf(b, part, {{g.A, y}, {g.V - g.A, y}});
            SetRole(TRole::Strips, part, ContourCount(part) - 1);
        }
        if (akLines > kMinAkLinesForFaces) {
            TNc1FaceLayout f;
            f.DX = g.XOffset;
            f.T = h.TF;
            f.WidthO = h.W;
            f.TopH = g.S;
            f.AdvanceV = true;
            f.WarnHoles = true;
            f.SkipH = env_.shapedContours && h.code != "M";
            TNc1FaceRects rects;
            int index = ContourCount(part);
            if (h.profile == TNc1Profile::U) {
                f.OffsetU = 0.0;
                f.OffsetV = g.Rr;
                f.OffsetO = g.Rr + g.P;
                f.OffsetH = 0.0;
                f.HoleArgU = g.Rr + g.P + g.Q;
                f.HoleArgV = g.Rr + g.P;
                f.HoleArgO = g.Rr;
                BuildFaceContoursMirrored(b, text_.lines, part, index, f, rects);
            } else {
                f.OffsetU = 0.0;
                f.OffsetV = g.Q;
                f.OffsetO = g.Q + g.P;
                f.OffsetH = g.Q + g.P + g.Rr;
                f.HoleArgU = g.Q;
                f.HoleArgV = g.Q + g.P;
                f.HoleArgO = g.Q + g.P + g.Rr;
                BuildFaceContours(b, text_.lines, part, index, f, rects);
            }
            // A face without an outline leaves its slot empty; it stays an empty contour.
            for (auto& c : store_.parts[static_cast<size_t>(part)])
                if (!c)
                    c = NewContour();
        }
        for (const TTocka& o : g.origins) {
            NewContourOf(b, part, ArcToPoints(b.env.arcPointsDistance, 0.0, 0.1, kControlPointRadius,
                                              o.X + g.XOffset, o.Y, 360.0, 0.0));
            const int k = ContourCount(part) - 1;
            SetRole(TRole::BOHoles, part, k);
            SetRole(TRole::BOControlPoints, part, k);
        }
    }

    // A plate read as its face v, with the piece mark on it.
    void BuildPlatePiece(TNc1Build& b, const TNc1Header& h, const std::string& pieceMark, int part,
                         const TNc1BlockCounts& counts)
    {
        TNc1FaceLayout layout;
        layout.AdvanceV = false;
        (void)counts;
        int contour = 0;
        TNc1FaceRects rects;
        BuildFaceContours(b, text_.lines, part, contour, layout, rects);
        const TContour* outer = ContourAt(store_.parts, part, 0);
        if (outer == nullptr || outer->Count() < 3)
            Refuse(text_.SourceLine(kNc1FirstBlockLine), "the file has no outer contour (AK block)");
        for (auto& c : store_.parts[static_cast<size_t>(part)])
            if (!c)
                c = NewContour();
        double xAdjust = 0.0;
        int next = ContourCount(part);
        AddPieceMarkText(store_, store_.strokeFont, rects.V, part, next, pieceMark, textFactor_, xAdjust,
                         env_.markerMirror);
        store_.profileTypes[static_cast<size_t>(part)] = h.code;
    }

    // The layout record of the file's first piece; the copies get their own records.
    void WriteRecord(int part, const TNc1Header& h, double L, const std::string& pieceMark, double frameHeight)
    {
        if (env_.layouts == nullptr)
            return;
        try {
            auto r = std::make_shared<TProfileLayoutParameters>();
            r->profileType = h.code;
            r->profileCode = h.designation;
            r->profilePieceMarkCode = pieceMark;
            r->profileLength = L;
            r->profileFullLayoutHeight = frameHeight;
            r->thicknessWeb = h.TW;
            r->thicknessFlange = h.TF;
            r->profileHeight = h.H;
            r->profileWidth = h.W;
            r->webRadius = h.R;
            r->edgeRadius = std::isfinite(env_.flangeOuterRadius) ? env_.flangeOuterRadius : 0.0;
            r->convertedToLProfile = h.convertedToLProfile;
            r->convertedToFlatProfile = h.convertedToFlatProfile;
            StoreRecord(part, std::move(r));
        } catch (const std::bad_alloc&) {
            // The part stays without its record, as a plate without one does.
        }
    }

    void StoreRecord(int part, std::shared_ptr<TProfileLayoutParameters> r)
    {
        auto& layouts = *env_.layouts;
        const size_t at = firstRecord_ + static_cast<size_t>(part);
        if (layouts.size() < at + 1)
            layouts.resize(at + 1);
        layouts[at] = std::move(r);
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
        if (env_.layouts != nullptr) {
            const size_t src = firstRecord_ + static_cast<size_t>(from);
            if (src < env_.layouts->size() && (*env_.layouts)[src])
                StoreRecord(to, std::make_shared<TProfileLayoutParameters>(*(*env_.layouts)[src]));
        }
    }

    bool Flag(TRole role, size_t p, size_t k) const { return k < MAX_CONTOURS && p < MAX_PARTS && store_.Role(role)[p][k]; }

    void Finish(bool plasma)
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
                        OffsetContour(*c, false, kerf_ * 0.5);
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
    double kerf_ = 0.0, halfKerf_ = 0.0, gapA_ = 0.0, shiftB_ = 0.0, xOffset_ = 0.0, textFactor_ = 0.0;
    size_t firstRecord_ = 0;
    bool cancelAll_ = false;
    bool bandBuilt_ = false;
};

} // namespace

double PieceMarkTextFactor(int item)
{
    static const double kFactors[] = {0.5, 0.25, 0.5, 0.75, 1.0, 1.25};
    return item >= 0 && item < 6 ? kFactors[item] : 0.0;
}

TNc1BandLayout BandLayoutOf(TNc1Profile profile, double L, double W, double H, double TF, double halfKerf,
                            double shiftB, double gapA, double xOffset)
{
    TNc1BandLayout g;
    g.Q = W;
    g.P = H - 2.0 * TF;
    g.Rr = W;
    g.Pv = g.P;
    g.A = gapA;
    g.XOffset = xOffset;
    g.V = L + halfKerf + shiftB + gapA;
    g.S = g.Q + g.P + g.Rr + g.Pv;
    const double Q = g.Q, P = g.P, Rr = g.Rr, Pv = g.Pv;
    const double Wc1 = W, Wc2 = W, Hc1 = H, Hc2 = H;
    switch (profile) {
    case TNc1Profile::I:
        g.origins = {{0.0, Q / 2.0 - Wc1 / 2.0}, {0.0, Wc1 - TF}, {0.0, Q + P + Rr / 2.0 + Wc2 / 2.0}};
        break;
    case TNc1Profile::U:
        g.origins = {{0.0, P + Rr + Q / 2.0 - Wc1 / 2.0}, {0.0, Q + P + TF}, {0.0, Rr / 2.0 + Wc2 / 2.0}};
        break;
    default: // M, and RU on the same formulas
        g.origins = {{0.0, 0.0}, {0.0, Q + P / 2.0 - Hc1 / 2.0}, {0.0, Q + P + Rr}, {0.0, Q + P + Rr + Pv / 2.0 + Hc2 / 2.0}};
        break;
    }
    return g;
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
