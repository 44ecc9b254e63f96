#include "import/Nc1Reader.h"

#include "import/ImportDialogs.h"
#include "import/ImportGeometry.h"
#include "import/NC1TorchConverter.h"
#include "import/Nc1Bends.h"
#include "import/Nc1Contours.h"
#include "import/Nc1Faces.h"
#include "import/Nc1Offset.h"
#include "import/Nc1Patterns.h"
#include "import/Nc1Perimeter.h"
#include "import/StrokeFont.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Overlap.h"
#include "geometry/PolygonTests.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>
#include <new>
#include <optional>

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

// The plain text of a number with "." whatever the locale, shortest form ("108", "12.5").
std::string NumberText(double v)
{
    if (!std::isfinite(v))
        v = 0.0;
    if (v == 0.0)
        v = 0.0; // no "-0"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Rounded2(double v) { return NumberText(std::round(v * 100.0) / 100.0); }

// A length for a message: fixed notation, shortest form ("2000000", "359.37", "-100").
std::string LengthText(double v)
{
    if (!std::isfinite(v) || v == 0.0)
        v = 0.0;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

} // namespace

std::string Nc1PipeDevelopmentText(double development, double diameter)
{
    return "The plate is " + Rounded2(development) + " mm wide, so it does not wind once on a pipe of diameter "
           + Rounded2(diameter) + " mm (" + Rounded2(std::numbers::pi * diameter)
           + " mm round). The diameter of the plate's width is proposed; please check it.";
}

namespace {

// A dialog field read back with "."; nothing when it is no finite number within the bound.
std::optional<double> FieldValue(std::string_view text)
{
    const std::string_view t = TrimControl(text);
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v) ||
        std::fabs(v) > kMaxCoordinate)
        return std::nullopt;
    return v;
}

std::optional<int> FieldWholeNumber(std::string_view text)
{
    const std::string_view t = TrimControl(text);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        return std::nullopt;
    return v;
}

// One cut line of the full layout: the face whose rectangle gives its X (0 u, 1 v, 2 o), its
// Y range and whether the saw or blade cuts it too (else the plasma torch only).
struct TCutLineSpec {
    int face;
    double yFrom, yTo;
    bool saw;
};

constexpr const char* kRectTube = "Rect.Tube";
constexpr const char* kPipe = "Pipe";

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
        // The glyphs never change: built once per store.
        if (store_.strokeFont.size() != static_cast<size_t>(kStrokeGlyphCount))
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
        // Whether the torch paths of the holes are drawn already is a fact of this load, not
        // of the settings at export time.
        if (plasma && kerf_ != 0.0 && env_.layouts != nullptr)
            for (size_t r = firstRecord_; r < env_.layouts->size(); ++r)
                if (const auto& record = (*env_.layouts)[r])
                    record->holesOffsetAtLoad = kerf_ * 0.5;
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
                store_.RoleRows(static_cast<TRole>(r), p + 1)[p].fill(false);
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
        confirmedTubeType_.clear();
        if (!CheckNc1TextForm(raw, fileNo_, store_.diagnostics))
            throw TFileRefused{};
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
        fullLengthAsRead_ = header.L / env_.unit;
        if (!CheckNc1Blocks(text_, env_.unit, fileNo_, store_.diagnostics))
            throw TFileRefused{};
        CheckPieceLength(header.L);
        TNc1BlockCounts counts;
        int akLines = ScanNC1Blocks(text_, counts);
        if (AddPlainFaceOutlines(header, counts))
            akLines = ScanNC1Blocks(text_, counts);
        // The faces are laid out when the file outlines them all (or gives many outline lines).
        bool outlined = true;
        for (const TPlainFace& f : SectionFaces(header))
            outlined = outlined && (f.face == 'h' || HasOutline(counts, f.face));
        std::string facesNotLaidOut;
        if (!(akLines > kMinAkLinesForFaces || (IsBandProfile(header.profile) && outlined)))
            facesNotLaidOut = "the file's faces are not laid out (it has too few outline (AK) lines)";

        std::string pieceMark = header.pieceMark;
        AskPieceMark(pieceMark);
        int quantity = env_.enablePartQuantity ? header.quantity : 1;
        if (quantity < 1)
            quantity = 1;
        if (counts.KA > 0)
            ReorderAKStartPoint(text_.lines, header.L / 2.0);
        const double L = header.L;
        if (header.code == "B" && header.W < 50.0)
            header.W = 0.0;
        if (ClearsInverseParts(header.code))
            ClearInverseParts();

        const int first = static_cast<int>(store_.parts.size());
        if (first >= MAX_PARTS)
            Refuse(text_.SourceLine(6), std::string(kNc1PartsLimitText) + " (none of the " + std::to_string(quantity) +
                                            " pieces was loaded)");

        TNc1Build build{store_, TNc1LineEnv{ArcDistance(), env_.unit, &pointsLeft_}, env_.reporter};
        const bool perimeter = env_.fullLayout && (header.profile == TNc1Profile::I || header.profile == TNc1Profile::U);
        if (perimeter) {
            const TNc1PerimeterLayout layout = PerimeterLayoutOf(header.profile, PerimeterInputs(header, L));
            BuildPerimeterPiece(build, header, layout, L, pieceMark, first, facesNotLaidOut.empty());
            CheckHolesOnOutlines(build, first, false);
            ReportHolesLeftOut(build, facesNotLaidOut);
            TProfileLayoutParameters r = ProfileRecord(header, L, pieceMark, layout.perimeter);
            r.webRadius = layout.webRadius;
            StoreRecordGuarded(first, r);
            bandBuilt_ = true;
        } else if (IsBandProfile(header.profile)) {
            const TNc1BandLayout layout = BandLayoutOf(header.profile, L, header.W, header.H, header.TF, halfKerf_,
                                                       shiftB_, gapA_, xOffset_);
            if (facesNotLaidOut.empty())
                facesNotLaidOut = RoundFaceBeyondLayout(header, layout);
            BuildBandPiece(build, header, layout, L, pieceMark, first, facesNotLaidOut.empty());
            CheckHolesOnOutlines(build, first, false);
            ReportHolesLeftOut(build, facesNotLaidOut);
            StoreRecordGuarded(first, ProfileRecord(header, L, pieceMark, layout.S));
            bandBuilt_ = true;
        } else if (header.profile == TNc1Profile::B) {
            BuildPlatePiece(build, header, L, pieceMark, first, counts, akLines, quantity);
            CheckHolesOnOutlines(build, first, true);
            ReportHolesLeftOut(build, std::string());
        } else {
            Refuse(text_.SourceLine(8), "profile code \"" + header.code.substr(0, 20) + "\" builds no part");
        }

        CheckPartBounds(first);
        const int fitting = std::min(quantity, MAX_PARTS - first);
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
        // A quantity the settings do not take is said, never dropped in silence.
        if (!env_.enablePartQuantity && quantity == 1 && header.quantity > fitting)
            Diagnose(text_.SourceLine(6), "the file asks for " + std::to_string(header.quantity) + " pieces, " +
                                              std::to_string(fitting) + (fitting == 1 ? " was" : " were") +
                                              " added (\"Enable parts quantity > 1\" is off in Settings)");
        if (bandBuilt_)
            ClearInverseParts();
        // The window switches to tube or pipe nesting only for a file that loaded.
        if (env_.session != nullptr && !confirmedTubeType_.empty())
            (confirmedTubeType_ == kRectTube ? env_.session->rectTubeNesting : env_.session->pipeNesting) = true;
    }

    // The built piece stays within the coordinate bound and measures at most kMaxPartExtent
    // either way; else the file is refused at the block line with the largest value.
    void CheckPartBounds(int part)
    {
        if (part < 0 || static_cast<size_t>(part) >= store_.parts.size())
            return;
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        bool any = false, finite = true;
        for (const auto& c : store_.parts[static_cast<size_t>(part)]) {
            if (!c)
                continue;
            for (const auto& p : *c) {
                if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
                    finite = false;
                    continue;
                }
                minX = any ? std::min(minX, p.X) : p.X;
                maxX = any ? std::max(maxX, p.X) : p.X;
                minY = any ? std::min(minY, p.Y) : p.Y;
                maxY = any ? std::max(maxY, p.Y) : p.Y;
                any = true;
            }
        }
        const double extent = std::max(maxX - minX, maxY - minY);
        const double reach = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
        if (finite && extent <= kMaxPartExtent && reach <= kMaxCoordinate)
            return;
        auto whole = [](double v) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
            return std::string(buf, r.ptr);
        };
        Refuse(text_.SourceLine(LargestValueLine()),
               finite ? "the part measures " + whole(std::max(extent, reach)) + " mm across, more than the " +
                            whole(kMaxPartExtent) + " mm a part may measure"
                      : "the part's geometry has no finite coordinates");
    }

    // Holes and inner contours lie on their plate or face: one with no point inside that
    // outline would be cut in the air and nested as if it were an opening. A plate's outline
    // is its contour 0; a profile face's is the outline of the face its lines were read for
    // (a hole read before any outline of its face is left to the face's own warning).
    // Whether some point of the hole lies inside the outline, tried on at most 16 of its
    // points spread evenly: the input is untrusted, and a test of every point of a hole of
    // many points against an outline of many points, for every hole, would take minutes.
    static bool HoleReachesInside(const TContour& hole, const TContour& outline)
    {
        const int n = hole.Count();
        const int step = std::max(1, n / 16);
        for (int i = 0; i < n; i += step)
            if (PtInContourObject(hole[i], &outline))
                return true;
        return false;
    }

    void CheckHolesOnOutlines(const TNc1Build& b, int part, bool plate)
    {
        std::unique_ptr<TContourEdgeIndex> index; // of the outline last asked about
        const TContour* indexed = nullptr;
        for (const auto& e : b.contourLines) {
            const int outlineIndex = plate ? 0 : e.outline;
            const TContour* outline = outlineIndex >= 0 && outlineIndex != e.contour
                                          ? ContourAt(store_.parts, part, outlineIndex)
                                          : nullptr;
            if (outline == nullptr || outline->Count() < 3)
                continue;
            const TContour* hole = e.contour > 0 ? ContourAt(store_.parts, part, e.contour) : nullptr;
            if (hole == nullptr || hole->Count() < 3)
                continue;
            const bool inner = Flag(TRole::IK, static_cast<size_t>(part), static_cast<size_t>(e.contour));
            const char* what = inner ? "the inner contour" : "the hole";
            const char* whose = plate ? "plate's" : "face's";
            if (!HoleReachesInside(*hole, *outline))
                Refuse(text_.SourceLine(e.line), std::string(what) + " lies outside the " + whose + " outline");
            // One that reaches inside may still run out of it: it would be cut through the edge.
            if (indexed != outline) {
                index = std::make_unique<TContourEdgeIndex>(*outline);
                indexed = outline;
            }
            if (ContourCrossesOutline(*hole, *index))
                Refuse(text_.SourceLine(e.line), std::string(what) + " crosses the " + whose + " outline");
        }
    }

    // Calls f(block, line, index) for every line after the header that is no block header,
    // with the block it stands in (empty before the first), until f returns false; with
    // stopAtEnd also at the "EN" line.
    template <class F>
    void ForEachBlockLine(bool stopAtEnd, F&& f) const
    {
        std::string_view block;
        for (size_t i = kNc1FirstBlockLine; i < text_.lines.size(); ++i) {
            const std::string_view t = TrimControl(text_.lines[i]);
            if (IsNc1BlockHeader(t)) {
                block = t;
                if (stopAtEnd && t == "EN")
                    return;
                continue;
            }
            if (!f(block, t, i))
                return;
        }
    }

    // Every BO line of the file that gave the piece no hole is named with its reason: those
    // the hole builder could not build, and those no face of the layout read (facesNotLaidOut:
    // why the layout had no face outlines built; empty when it had).
    void ReportHolesLeftOut(const TNc1Build& b, const std::string& facesNotLaidOut)
    {
        const auto leftOut = [&](int line, const std::string& why) {
            Diagnose(text_.SourceLine(line), "a hole is left out of the piece: " + why);
        };
        for (const auto& h : b.holesLeftOut)
            leftOut(h.line, h.why);
        ForEachBlockLine(true, [&](std::string_view block, std::string_view t, size_t i) {
            if (block != "BO" || !IsNc1DataLine(t))
                return true;
            const int line = static_cast<int>(i);
            if (std::find(b.holeLinesRead.begin(), b.holeLinesRead.end(), line) != b.holeLinesRead.end())
                return true;
            const char face = t.empty() ? '\0' : t.front();
            if (!facesNotLaidOut.empty())
                leftOut(line, facesNotLaidOut);
            else if (face != 'u' && face != 'v' && face != 'o' && face != 'h')
                leftOut(line, std::string("\"") + face + "\" names no face (u, v, o or h)");
            else if (face == 'h' && env_.shapedContours)
                leftOut(line, "face h is not laid out with \"Shaped contours\" on");
            else
                leftOut(line, std::string("face ") + face + " has no outline (AK block) to lay it out on");
            return true;
        });
    }

    // A round section's face v is developed over the layout's height from Y 0: one whose
    // outline is taller than the layout cannot be laid out (the reason; empty when it fits).
    std::string RoundFaceBeyondLayout(const TNc1Header& h, const TNc1BandLayout& g) const
    {
        if (h.profile != TNc1Profile::RU)
            return std::string();
        double top = 0.0;
        ForEachBlockLine(false, [&](std::string_view block, std::string_view t, size_t i) {
            if (block == "AK" && IsNc1DataLine(t) && t.front() == 'v')
                top = std::max(top, ParseNC1Values(t, 0.0, static_cast<int>(i)).Y * env_.unit);
            return true;
        });
        if (top <= g.S + 0.1)
            return std::string();
        return "face v is " + Rounded2(top) + " mm round, more than the layout's height of " + Rounded2(g.S) + " mm";
    }

    // The block line holding the largest number (the header's length line when none).
    int LargestValueLine() const
    {
        int best = 9;
        double largest = -1.0;
        for (size_t i = kNc1FirstBlockLine; i < text_.lines.size(); ++i) {
            try {
                const TNc1Values v = ParseNC1Values(text_.lines[i], 0.0, static_cast<int>(i));
                const double m = std::max({std::fabs(v.X), std::fabs(v.Y), std::fabs(v.Z)});
                if (m > largest) {
                    largest = m;
                    best = static_cast<int>(i);
                }
            } catch (const ENc1Data&) {
            }
        }
        return best;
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

    // The faces of a band profile that a file may outline, with their plain widths: a beam's
    // or a channel's flanges u and o and its web v; a hollow section's walls u, v, o and h; a
    // round section's one face v, developed round its circumference.
    struct TPlainFace {
        char face;
        double width;
    };
    static std::vector<TPlainFace> SectionFaces(const TNc1Header& h)
    {
        switch (h.profile) {
        case TNc1Profile::I:
        case TNc1Profile::U:
            return {{'u', h.W}, {'v', h.H}, {'o', h.W}};
        case TNc1Profile::M:
            return {{'u', h.W}, {'v', h.H}, {'o', h.W}, {'h', h.H}};
        case TNc1Profile::RU:
            return {{'v', std::numbers::pi * h.H}};
        default:
            return {};
        }
    }

    static bool HasOutline(const TNc1BlockCounts& counts, char face)
    {
        switch (face) {
        case 'u': return counts.AKu >= 0;
        case 'v': return counts.AKv >= 0;
        case 'o': return counts.AKo >= 0;
        default: return counts.AKh >= 0;
        }
    }

    // Whether the file has a data line of the face in one of its blocks (a hole, an inner
    // contour, a mark).
    bool FaceHasLines(char face) const
    {
        bool has = false;
        ForEachBlockLine(false, [&](std::string_view block, std::string_view t, size_t) {
            has = block != "AK" && block != "KA" && IsNc1DataLine(t) && t.front() == face;
            return !has;
        });
        return has;
    }

    // A face of a band profile that the file gives no outline (AK block) of its own is cut
    // straight: its outline is the rectangle of the header's length by the face's width. Those
    // outlines go into the block text as the AK blocks such a file would have (in the file's
    // units, numbered by the header's length line), so the faces, their holes, their cut lines
    // and the hole checks are built as for a file that names them: a beam's or channel's file
    // without any AK block, a channel or a hollow section outlined on its web alone, a round
    // section's developed face. A hollow section's back wall h, whose band is lower than the
    // wall by its two corners, gets one only when the file puts something on it. False
    // (nothing added) for other sections and when every face has its outline.
    bool AddPlainFaceOutlines(const TNc1Header& h, const TNc1BlockCounts& counts)
    {
        if (text_.lines.size() < static_cast<size_t>(kNc1FirstBlockLine))
            return false;
        const double unit = env_.unit > 0.0 ? env_.unit : 1.0;
        const double L = h.L / unit;
        std::vector<std::string> lines;
        for (const TPlainFace& f : SectionFaces(h)) {
            if (!(f.width > 0.0) || HasOutline(counts, f.face))
                continue;
            if (h.profile == TNc1Profile::M && f.face == 'h' && !FaceHasLines('h'))
                continue;
            const std::string face(1, f.face);
            const double width = f.width / unit;
            lines.push_back("AK");
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, {L, 0.0}, {L, width}, {0.0, width}, {0.0, 0.0}})
                lines.push_back(face + " " + NumberText(x) + " " + NumberText(y) + " 0");
        }
        if (lines.empty())
            return false;
        const int source = text_.SourceLine(9);
        const auto at = static_cast<std::ptrdiff_t>(kNc1FirstBlockLine);
        text_.lines.insert(text_.lines.begin() + at, lines.begin(), lines.end());
        text_.source.insert(text_.source.begin() + std::min(at, static_cast<std::ptrdiff_t>(text_.source.size())),
                            lines.size(), source);
        return true;
    }

    // The piece is as long as its header says (line 10): a length of 0 or less, or one
    // beyond what a part may measure, is refused, and so is a contour, hole, bend or mark
    // whose X lies beyond that length (it would be cut off the piece, or lengthen it
    // silently). X is the first number of a block line; 0.1 mm over the length is rounding.
    void CheckPieceLength(double length)
    {
        if (!(length > 0.0))
            Refuse(text_.SourceLine(9), "the piece length is " + LengthText(length) + " mm; a piece needs a length above 0");
        if (length > kMaxPartExtent)
            Refuse(text_.SourceLine(9), "the piece length " + LengthText(length) + " mm is more than the " +
                                            LengthText(kMaxPartExtent) + " mm a part may measure");
        constexpr double kSlack = 0.1;
        ForEachBlockLine(false, [&](std::string_view block, std::string_view t, size_t i) {
            const bool measured = block == "AK" || block == "IK" || block == "BO" || block == "SI" || block == "KO" ||
                                  block == "PU" || block == "KA";
            if (!measured || !IsNc1DataLine(t))
                return true;
            const double x = ParseNC1Number(t, static_cast<int>(i)) * env_.unit;
            if (x > length + kSlack) {
                const char* what = block == "BO"   ? "a hole"
                                   : block == "KA" ? "a bend"
                                   : block == "IK" ? "an inner contour point"
                                   : block == "AK" ? "an outline point"
                                                   : "a mark";
                Refuse(text_.SourceLine(static_cast<int>(i)),
                       std::string(what) + " at x " + LengthText(x) + " lies beyond the piece's length of " +
                           LengthText(length) + " mm (line " + std::to_string(text_.SourceLine(9)) + ")");
            }
            return true;
        });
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
        if (ValidPartIndex(part) && contour >= 0 && contour < MAX_CONTOURS) {
            const auto p = static_cast<size_t>(part);
            store_.RoleRows(role, p + 1)[p][static_cast<size_t>(contour)] = true;
        }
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
                        const std::string& pieceMark, int part, bool facesLaidOut)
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
        for (double y : {g.Q, g.Q + g.P, g.Q + g.P + g.Rr})
            NewStrip(b, part, g.A, g.V - g.A, y);
        if (facesLaidOut) {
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
                // Face o in band 1, face u in band 3, as the band table, the origins and the
                // hole limits below have them (and as the channel's tool paths expect).
                f.OffsetU = g.Rr + g.P;
                f.OffsetV = g.Rr;
                f.OffsetO = 0.0;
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
                // A hollow section's back wall lies across band 4 as its web across band 2:
                // the wall's inner face (y TF to H - TF) fills the band.
                if (h.profile == TNc1Profile::M)
                    f.OffsetH -= h.TF;
                // A round section's one face is its whole circumference: developed from Y 0.
                if (h.profile == TNc1Profile::RU)
                    f.OffsetV = h.TF;
                f.HoleArgU = g.Q;
                f.HoleArgV = g.Q + g.P;
                f.HoleArgO = g.Q + g.P + g.Rr;
                BuildFaceContours(b, text_.lines, part, index, f, rects);
            }
            FillEmptySlots(part);
        }
        AddControlPoints(b, part, g.origins, g.XOffset);
    }

    TNc1PerimeterInputs PerimeterInputs(const TNc1Header& h, double L) const
    {
        TNc1PerimeterInputs in;
        in.L = L;
        in.H = h.H;
        in.W = h.W;
        in.TF = h.TF;
        in.TW = h.TW;
        in.R = h.R;
        in.r = FlangeOuterRadius();
        in.kerf = kerf_;
        in.halfKerf = halfKerf_;
        in.A = gapA_;
        in.B = shiftB_;
        in.plasma = env_.cutLayerTool == 1;
        in.trimDegrees = Finite(env_.trimLineDegrees);
        in.minWebRadius = Finite(env_.minWebRadius);
        in.bulgeArcLength = Finite(env_.bulgeArcLength);
        return in;
    }

    static double Finite(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate ? v : 0.0; }
    double FlangeOuterRadius() const { return Finite(env_.flangeOuterRadius); }

    int NewStrip(TNc1Build& b, int part, double x0, double x1, double y)
    {
        NewContourOf(b, part, {{x0, y}, {x1, y}});
        const int k = ContourCount(part) - 1;
        SetRole(TRole::Strips, part, k);
        return k;
    }

    void NewFaceRectangle(TNc1Build& b, int part, double x1, double y0, double y1)
    {
        NewContourOf(b, part, {{0.0, y0}, {x1, y0}, {x1, y1}, {0.0, y1}, {0.0, y0}});
        SetRole(TRole::UVOHRectangles, part, ContourCount(part) - 1);
    }

    void AddControlPoints(TNc1Build& b, int part, const std::vector<TTocka>& origins, double xOffset)
    {
        for (const TTocka& o : origins) {
            NewContourOf(b, part, ArcToPoints(b.env.arcPointsDistance, 0.0, 0.1, kControlPointRadius, o.X + xOffset,
                                              o.Y, 360.0, 0.0));
            const int k = ContourCount(part) - 1;
            SetRole(TRole::BOHoles, part, k);
            SetRole(TRole::BOControlPoints, part, k);
        }
    }

    // A face without an outline leaves its slot empty; it stays an empty contour.
    void FillEmptySlots(int part)
    {
        for (auto& c : store_.parts[static_cast<size_t>(part)])
            if (!c)
                c = NewContour();
    }

    // The full perimeter layout of an I beam or a channel, one piece.
    void BuildPerimeterPiece(TNc1Build& b, const TNc1Header& h, const TNc1PerimeterLayout& g, double L,
                             const std::string& pieceMark, int part, bool facesLaidOut)
    {
        const bool isI = h.profile == TNc1Profile::I;
        const bool shaped = env_.shapedContours;
        const bool plasma = env_.cutLayerTool == 1;
        const double S = shaped ? g.cutHeight : g.perimeter;
        const double A = gapA_;
        store_.profileTypes[static_cast<size_t>(part)] = h.code;
        NewContourOf(b, part, {{0.0, 0.0}, {g.V, 0.0}, {g.V, S}, {0.0, S}, {0.0, 0.0}});
        SetRole(TRole::Strips, part, 0);
        SetRole(TRole::LayoutFrame, part, 0);
        int j = 1;
        const TRectPoints web{{0.0, g.webFrom}, {L, g.webFrom}, {L, g.webTo}, {0.0, g.webTo}};
        double xAdjust = 0.0;
        AddPieceMarkText(store_, store_.strokeFont, web, part, j, pieceMark, textFactor_, xAdjust, env_.markerMirror);

        // Band lines at every edge of the chain below the frame top.
        const int lastEdge = isI ? (shaped ? 12 : 22) : (shaped ? 4 : 15);
        for (int k = 0; k <= lastEdge; ++k)
            NewStrip(b, part, A, g.V - A, g.Y(k));

        // Face rectangles.
        const double rw = g.rw, wa = g.wa;
        if (isI) {
            NewFaceRectangle(b, part, rw, 0.0, g.Y(0));
            NewFaceRectangle(b, part, rw, g.Y(4) + wa / 2.0, g.Y(5));
            NewFaceRectangle(b, part, rw, g.Y(5), g.Y(6));
            NewFaceRectangle(b, part, rw, g.Y(6), g.Y(6) + wa / 2.0);
            NewFaceRectangle(b, part, rw, g.Y(11), g.Y(12));
            if (!shaped) {
                NewFaceRectangle(b, part, rw, g.Y(16) + wa / 2.0, g.Y(17));
                NewFaceRectangle(b, part, rw, g.Y(17), g.Y(18));
                NewFaceRectangle(b, part, rw, g.Y(18), g.Y(18) + wa / 2.0);
            }
        } else {
            NewFaceRectangle(b, part, rw, 0.0, g.Y(0));
            NewFaceRectangle(b, part, rw, g.Y(1), g.Y(2));
            NewFaceRectangle(b, part, rw, g.Y(3), g.Y(4));
            if (!shaped) {
                // The slot of the channel's inner flange face, which has no rectangle of its own.
                NewContourOf(b, part, TockePatternsLayouts(5, TTocka{0.0, 0.0}));
                SetRole(TRole::UVOHRectangles, part, ContourCount(part) - 1);
                NewFaceRectangle(b, part, rw, g.Y(9), g.Y(10));
            }
        }

        // Face outlines and holes.
        TNc1FaceRects rects;
        if (facesLaidOut) {
            TNc1FaceLayout f;
            f.DX = kerf_;
            f.T = h.TF;
            f.WidthO = h.W;
            f.OffsetU = g.uLower;
            f.OffsetV = g.vLower;
            f.OffsetO = g.oLower;
            f.OffsetH = g.offsetH;
            f.HoleArgU = g.uUpper;
            f.HoleArgV = g.vUpper;
            f.HoleArgO = g.oUpper;
            f.TopH = S;
            f.AdvanceV = true;
            f.WarnHoles = true;
            f.SkipH = shaped;
            int index = ContourCount(part);
            if (isI) {
                BuildFaceContours(b, text_.lines, part, index, f, rects);
            } else {
                BuildFaceContoursMirrored(b, text_.lines, part, index, f, rects);
                // With the torch the channel's flange outlines give each other's cut positions.
                if (plasma) {
                    std::swap(rects.U, rects.O);
                    std::swap(rects.filled[0], rects.filled[2]);
                }
            }
            FillEmptySlots(part);
            if (!env_.shapedContours)
                AlignFaceRectangles(rects);
        }

        if (env_.cuttingLayer && (env_.initialCut || (env_.finalCut && plasma)))
            AddCutLines(b, part, g, rects, facesLaidOut, isI, plasma, shaped);

        AddControlPoints(b, part, g.origins, xOffset_);
        if (ValidPartIndex(part))
            store_.shaped[static_cast<size_t>(part)] = true;
    }

    // Faces u, v and o that have outlines get the smallest left and the largest right X of them.
    static void AlignFaceRectangles(TNc1FaceRects& rects)
    {
        TRectPoints* r[3] = {&rects.U, &rects.V, &rects.O};
        double left = 1e300, right = -1e300;
        for (int f = 0; f < 3; ++f)
            if (rects.filled[f]) {
                left = std::min(left, r[f]->BottomLeft.X);
                right = std::max(right, r[f]->TopRight.X);
            }
        for (int f = 0; f < 3; ++f)
            if (rects.filled[f]) {
                r[f]->BottomLeft.X = r[f]->TopLeft.X = left;
                r[f]->BottomRight.X = r[f]->TopRight.X = right;
            }
    }

    void AddCutLines(TNc1Build& b, int part, const TNc1PerimeterLayout& g, const TNc1FaceRects& rects,
                     bool facesLaidOut, bool isI, bool plasma, bool shaped)
    {
        if (!facesLaidOut) {
            Diagnose(0, kNc1NoCutLinesText);
            return;
        }
        const std::vector<TCutLineSpec> specs =
            isI ? std::vector<TCutLineSpec>{{0, 0.1, g.Y(0) - 0.1, false},
                                            {1, g.Y(5) - g.trim, g.Y(6) + g.trim, true},
                                            {2, g.Y(11) + 0.1, g.Y(12) - 0.1, false}}
                : std::vector<TCutLineSpec>{{2, 0.1, g.Y(0) - 0.1, false},
                                            {1, g.Y(1), g.Y(2), true},
                                            {0, g.Y(3) + 0.1, g.Y(4) - 0.1, false}};
        const TRectPoints* r[3] = {&rects.U, &rects.V, &rects.O};
        static const char* kFaceNames[3] = {"u", "v", "o"};
        const double halfKerf = halfKerf_, B = shiftB_;
        for (int pass = 0; pass < 2; ++pass) {
            const bool initial = pass == 0;
            if (initial ? !env_.initialCut : !(env_.finalCut && plasma))
                continue;
            for (const TCutLineSpec& spec : specs) {
                if (!spec.saw && !plasma)
                    continue;
                if (!rects.filled[spec.face]) {
                    Diagnose(0, std::string("face ") + kFaceNames[spec.face] +
                                    " has no outline: its " + (initial ? "initial" : "final") +
                                    " cut line was not placed");
                    continue;
                }
                const TRectPoints& fr = *r[spec.face];
                const double x = initial ? fr.BottomLeft.X - halfKerf + B : fr.TopRight.X + halfKerf;
                const TTocka p0{x, spec.yFrom}, p1{x, spec.yTo};
                NewContourOf(b, part, {p0, p1});
                const int k = ContourCount(part) - 1;
                if (shaped && plasma)
                    SnapCutLineToOutline(store_, part, k, p0, p1, initial ? halfKerf + B : halfKerf);
                SetRole(initial ? TRole::InitialCutLines : TRole::FinalCutLines, part, k);
            }
        }
    }

    // A plate: a frame or a round plate with its holes when the file has no outline, else
    // the plate's face outlines; with bends a rectangular tube or a pipe confirmed in the
    // tube and pipe dialog, whose quantity replaces the file's.
    void BuildPlatePiece(TNc1Build& b, const TNc1Header& header, double L, const std::string& pieceMark, int part,
                         const TNc1BlockCounts& counts, int akLines, int& quantity)
    {
        TNc1Header h = header;
        store_.profileTypes[static_cast<size_t>(part)] = h.code;
        if (akLines <= 5) {
            if (h.W != 0.0)
                Refuse(text_.SourceLine(11), "a plate " + NumberText(h.W) +
                                                 " wide without an outline (AK block) gives no part");
            BuildSimplePlate(b, h, L, pieceMark, part, counts);
            return;
        }

        TPlateBendSummary four, one;
        const bool bends = h.code == "B" && counts.KA > 0;
        if (bends) {
            if (counts.KA == 4)
                ReadPlateBends(text_.lines, four, h.TW, 0.33, 10.0);
            else if (counts.KA == 1)
                ReadPipeBend(text_.lines, one, h.TW, 1.0);
        }
        int contour = 0;
        TNc1FaceLayout layout;
        layout.AdvanceV = false;
        layout.WarnHoles = false;
        layout.SkipH = env_.shapedContours;
        TNc1FaceRects rects;
        CreateContourAt(store_.parts, part, 0);
        BuildFaceContours(b, text_.lines, part, contour, layout, rects);
        const TContour* outer = ContourAt(store_.parts, part, 0);
        if (outer == nullptr || outer->Count() < 3)
            Refuse(text_.SourceLine(kNc1FirstBlockLine), "the file has no outer contour (AK block)");
        FillEmptySlots(part);

        std::string tubeType;
        double r = FlangeOuterRadius(), D = 0.0, T = 0.0;
        if (bends && counts.KA != 4 && counts.KA != 1) {
            // Neither a rectangular tube nor a pipe: the plate keeps its flat outline.
            Warn(kNc1TubeTypeUnknownText);
        } else if (bends) {
            tubeType = counts.KA == 4 ? kRectTube : kPipe;
            if (ValidPartIndex(part))
                store_.shaped[static_cast<size_t>(part)] = true;
            AddTubeCutContours(b, part);
            TTubePipeParameters p = TubeDialogValues(h, L, quantity, tubeType, four, one);
            AskTubePipeParameters(p, h, L, quantity, r, D, T);
            confirmedTubeType_ = tubeType;
        }

        TRectPoints bounds{};
        FirstContourBounds(store_.parts, part, bounds);
        double xAdjust = 0.0;
        int next = ContourCount(part);
        AddPieceMarkText(store_, store_.strokeFont, bounds, part, next, pieceMark, textFactor_, xAdjust,
                         env_.markerMirror);

        TProfileLayoutParameters rec;
        rec.profileType = h.code;
        rec.profileCode = h.designation;
        rec.tubeType = tubeType;
        rec.profilePieceMarkCode = pieceMark;
        rec.profileLength = L;
        rec.profileFullLength = counts.KA > 0 ? fullLengthAsRead_ : 0.0;
        rec.thicknessWeb = h.TW;
        rec.thicknessFlange = h.TF;
        rec.profileHeight = h.H;
        rec.profileWidth = h.W;
        rec.webRadius = h.R;
        rec.edgeRadius = r;
        rec.pipeDiameter = D;
        rec.pipeTubeThickness = T;
        rec.massPerMetre = HeaderMassPerMetre();
        StoreRecordGuarded(part, rec);
    }

    // A plate without an outline: the frame of length by height, or the circle of a round
    // plate, its holes and the piece mark. No layout record.
    void BuildSimplePlate(TNc1Build& b, const TNc1Header& h, double L, const std::string& pieceMark, int part,
                          const TNc1BlockCounts& counts)
    {
        const auto& lines = text_.lines;
        const int n = static_cast<int>(lines.size());
        int contour = 0;
        double radius = 0.0;
        if (counts.AKv != 3) {
            if (!(L > 0.0) || !(h.H > 0.0))
                Refuse(text_.SourceLine(10), "a plate without an outline needs a length and a height above 0");
            NewContourOf(b, part, {{0.0, 0.0}, {L, 0.0}, {L, h.H}, {0.0, h.H}, {0.0, 0.0}});
            SetRole(TRole::LayoutFrame, part, 0);
            contour = 1;
        } else {
            bool outer = false, inner = false;
            for (int k = kNc1FirstBlockLine; k < n; ++k) {
                std::vector<std::string> scratch{lines[static_cast<size_t>(k)]};
                if (k < n - 2)
                    scratch.push_back(lines[static_cast<size_t>(k + 1)]);
                const std::string_view t = TrimControl(lines[static_cast<size_t>(k)]);
                if (t == "SI" || t == "KO")
                    outer = inner = false;
                else if (t == "AK")
                    outer = true, inner = false;
                else if (t == "IK")
                    inner = true, outer = false;
                else if (t == "BO")
                    outer = inner = false;
                const bool vLine = TrimControl(scratch.front()).starts_with("v");
                if (outer && vLine) {
                    CircleFromFirstLine(b, scratch, part, contour, L / 2.0, L / 2.0, radius);
                    outer = false;
                }
                if (inner && vLine) {
                    double ignored = 0.0;
                    CircleFromFirstLine(b, scratch, part, contour, L / 2.0, L / 2.0, ignored);
                    inner = false;
                }
            }
            const TContour* c0 = ContourAt(store_.parts, part, 0);
            TRectPoints box{};
            if (c0 != nullptr)
                ContourBounds(store_.parts, part, 0, box);
            if (c0 == nullptr || c0->Count() < 3 || !(box.TopRight.X - box.BottomLeft.X > 0.0))
                Refuse(text_.SourceLine(kNc1FirstBlockLine), "the round plate's outline (AK v) gives no circle");
        }
        // Holes of every face, the bands stacked as Q (face u), P (v), Rr (o), Pv (h).
        const double Q = h.W, P = h.H, Rr = h.W, Pv = P;
        const double xShift = halfKerf_ + gapA_;
        bool inHoles = false;
        for (int k = kNc1FirstBlockLine; k < n; ++k) {
            const std::string& s = lines[static_cast<size_t>(k)];
            const std::string_view t = TrimControl(s);
            if (t.size() == 2 && t[0] >= 'A' && t[0] <= 'Z') {
                inHoles = t == "BO";
                continue;
            }
            if (!inHoles || !IsNc1DataLine(s))
                continue;
            const std::string next = k + 1 < n ? lines[static_cast<size_t>(k + 1)] : std::string();
            switch (s.front()) {
            case 'u':
                BuildHoleContour(b, s, next, part, xShift, 0.0, Q, contour, true, 0, 0, 0.0, k);
                break;
            case 'v':
                BuildHoleContour(b, s, next, part, xShift, Q, Q + P, contour, true, 0, 0, 0.0, k);
                break;
            case 'o':
                BuildHoleContour(b, s, next, part, xShift, Q + P, Q + P + Rr, contour, true, 1, 0, 0.0, k);
                break;
            case 'h':
                BuildHoleContour(b, s, next, part, xShift, Q + P + Rr, Q + P + Rr + Pv, contour, true, 0, 0, 0.0, k);
                break;
            default:
                break;
            }
        }
        FillEmptySlots(part);
        const TRectPoints frame{{0.0, 0.0}, {L, 0.0}, {L, h.H}, {0.0, h.H}};
        double xAdjust = radius;
        int next = ContourCount(part);
        AddPieceMarkText(store_, store_.strokeFont, frame, part, next, pieceMark, textFactor_, xAdjust,
                         env_.markerMirror);
    }

    // The tube's outline split at mid length: the points left of the middle become the
    // initial cut contour, those right of it the final one.
    void AddTubeCutContours(TNc1Build& b, int part)
    {
        TRectPoints bounds{};
        FirstContourBounds(store_.parts, part, bounds);
        const double middle = bounds.BottomLeft.X + (bounds.TopRight.X - bounds.BottomLeft.X) / 2.0;
        const TContour outline = *store_.parts[static_cast<size_t>(part)][0];
        for (const bool initial : {true, false}) {
            TockePatternsLayouts pts;
            for (const auto& q : outline) {
                if (initial ? !(q.X < middle) : !(q.X > middle))
                    continue;
                if (!pts.empty() && q.X == pts.front().X && q.Y == pts.front().Y)
                    continue;
                pts.push_back(q);
            }
            NewContourOf(b, part, pts);
            SetRole(initial ? TRole::InitialCutLines : TRole::FinalCutLines, part, ContourCount(part) - 1);
        }
    }

    TTubePipeParameters TubeDialogValues(const TNc1Header& h, double L, int quantity, const std::string& tubeType,
                                         const TPlateBendSummary& four, const TPlateBendSummary& one) const
    {
        TTubePipeParameters p;
        p.fileName = name_;
        p.tubeType = tubeType;
        p.profileType = std::string(TrimControl(h.code));
        p.quantity = std::to_string(quantity);
        p.codeName = std::string(TrimControl(h.designation));
        p.length = NumberText(L);
        p.fullLength = NumberText(fullLengthAsRead_);
        p.height = Rounded2(four.SideB);
        p.width = Rounded2(four.SideA);
        const bool inner = env_.tubeContourMode == 1;
        p.tubeThickness = NumberText(h.TW);
        p.edgeRadius = Rounded2(inner ? four.InnerRadius : four.BendRadius + h.TW);
        p.diameter = tubeType == kPipe && !inner ? Rounded2(2.0 * one.BendRadius + 2.0 * h.TW) : "0";
        return p;
    }

    // Shows the tube and pipe dialog until its values are usable and takes them: the file is
    // refused when the dialog is closed without Ok.
    void AskTubePipeParameters(TTubePipeParameters& p, TNc1Header& h, double& L, int& quantity, double& r, double& D,
                               double& T)
    {
        // The plate's width is the development the pipe's wall is rolled from.
        const double development = h.W;
        for (;;) {
            if (env_.dialogs == nullptr || !env_.dialogs->EditTubePipeParameters(p))
                Refuse(0, kNc1TubeDialogCancelledText);
            if (p.tubeType != kRectTube && p.tubeType != kPipe) {
                Warn(kNc1TubeTypeUnknownText);
                return;
            }
            const auto q = FieldWholeNumber(p.quantity);
            const auto len = FieldValue(p.length), hh = FieldValue(p.height), ww = FieldValue(p.width);
            const auto tt = FieldValue(p.tubeThickness), rr = FieldValue(p.edgeRadius), dd = FieldValue(p.diameter);
            const char* bad = !q || *q < 1 ? "Quantity" : !len || *len <= 0.0 ? "Length" : !hh ? "Height" : !ww ? "Width"
                            : !tt ? "Thickness" : !rr ? "Edge radius" : !dd ? "Diameter" : nullptr;
            if (bad != nullptr) {
                Warn(std::string(bad) + ": please enter a number" + (bad[0] == 'Q' ? " of pieces above 0." : "."));
                continue;
            }
            // The torch heights are measured from the wall: a wall of 0 would put them on it.
            if (!(*tt > 0.0)) {
                Warn(kNc1TubeThicknessText);
                continue;
            }
            const double thickness = *tt;
            if (p.tubeType == kPipe && *dd > 0.0 && development > 0.0
                && std::fabs(std::numbers::pi * *dd - development) > std::numbers::pi * thickness + 1.0) {
                Warn(Nc1PipeDevelopmentText(development, *dd));
                p.diameter = Rounded2(development / std::numbers::pi);
                continue;
            }
            if (p.tubeType == kRectTube && thickness > *rr) {
                Warn(kNc1EdgeRadiusText);
                p.edgeRadius = NumberText(thickness);
                continue;
            }
            quantity = *q;
            h.designation = std::string(TrimControl(p.codeName));
            h.code = std::string(TrimControl(p.profileType));
            L = *len;
            h.H = *hh;
            h.W = *ww;
            T = thickness;
            r = *rr;
            D = *dd;
            return;
        }
    }

    // The layout record of a profile of the band or the full layout.
    TProfileLayoutParameters ProfileRecord(const TNc1Header& h, double L, const std::string& pieceMark,
                                           double frameHeight) const
    {
        TProfileLayoutParameters r;
        r.profileType = h.code;
        r.profileCode = h.designation;
        r.profilePieceMarkCode = pieceMark;
        r.profileLength = L;
        r.profileFullLayoutHeight = frameHeight;
        r.thicknessWeb = h.TW;
        r.thicknessFlange = h.TF;
        r.profileHeight = h.H;
        r.profileWidth = h.W;
        r.webRadius = h.R;
        r.edgeRadius = FlangeOuterRadius();
        r.convertedToLProfile = h.convertedToLProfile;
        r.convertedToFlatProfile = h.convertedToFlatProfile;
        r.massPerMetre = HeaderMassPerMetre();
        return r;
    }

    // The mass per metre of the header's line 15 (kg/m); 0 when the line is missing, no
    // number, not positive or beyond any section's mass.
    double HeaderMassPerMetre() const
    {
        constexpr size_t kMassLine = 15;
        constexpr double kMostKilogramsPerMetre = 100000.0;
        if (text_.lines.size() <= kMassLine || Trimmed(text_.lines[kMassLine]).empty())
            return 0.0;
        try {
            const double m = ParseNC1Number(text_.lines[kMassLine], static_cast<int>(kMassLine));
            return std::isfinite(m) && m > 0.0 && m < kMostKilogramsPerMetre ? m : 0.0;
        } catch (const ENc1Data&) {
            return 0.0;
        }
    }

    // The record of the file's first piece; the copies get their own records. A record that
    // cannot be stored leaves the part without one, as a simple plate is.
    void StoreRecordGuarded(int part, const TProfileLayoutParameters& r)
    {
        if (env_.layouts == nullptr)
            return;
        try {
            StoreRecord(part, std::make_shared<TProfileLayoutParameters>(r));
        } catch (const std::bad_alloc&) {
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
            auto& table = store_.RoleRows(static_cast<TRole>(r), static_cast<size_t>(to) + 1);
            table[static_cast<size_t>(to)] = table[static_cast<size_t>(from)];
        }
        store_.profileTypes[static_cast<size_t>(to)] = store_.profileTypes[static_cast<size_t>(from)];
        store_.shaped[static_cast<size_t>(to)] = store_.shaped[static_cast<size_t>(from)];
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
    double fullLengthAsRead_ = 0.0;
    std::string confirmedTubeType_;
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
