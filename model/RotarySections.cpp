/*
 * Sorts parts into rectangular tubes, pipes and others, answers questions about the whole job from
 * that, and builds the texts that refuse a job mixing kinds of pieces. The job-wide functions walk
 * the part numbers upwards and pass over parts that Live rejects, so a "first" result is the
 * lowest live part number. RotarySectionOf and PieceName do not ask Live themselves; they answer
 * for whatever number they get. The session is read and never changed here.
 */
#include "model/RotarySections.h"

#include "model/NestingSession.h"
#include "platform/PlainText.h"

#include <vector>

TRotarySection RotarySectionOf(const TNestingSession& s, int p)
{
    if (p < 0 || p >= MAX_PARTS)
        return TRotarySection::Other;
    const size_t i = static_cast<size_t>(p);
    // The designer kind takes precedence: the layout record's tubeType is consulted just for parts
    // whose kind is None.
    switch (s.designerParts[i].kind) {
    case TDesignerKind::RectTube:
        return TRotarySection::RectTube;
    case TDesignerKind::Pipe:
        return TRotarySection::Pipe;
    case TDesignerKind::None:
        break;
    }
    if (i < s.profilesLayoutsParameters.size() && s.profilesLayoutsParameters[i]) {
        // Trimmed and upper-cased first, so " Rect.Tube " still matches; a null record or any
        // other text ends as Other.
        const std::string type = UpperAscii(TrimSpaces(s.profilesLayoutsParameters[i]->tubeType));
        if (type == "RECT.TUBE")
            return TRotarySection::RectTube;
        if (type == "PIPE")
            return TRotarySection::Pipe;
    }
    return TRotarySection::Other;
}

namespace {

// A part is live when both lists reach its number and its deletedPatternIndex is -1. A negative p
// wraps to a huge index, but p >= 0 is tested before anything is indexed.
bool Live(const TNestingSession& s, int p)
{
    const size_t i = static_cast<size_t>(p);
    return p >= 0 && p < MAX_PARTS && i < s.partsContoursList.size() && i < s.deletedPatternIndex.size()
           && s.deletedPatternIndex[i] == -1;
}

} // namespace

bool JobHoldsSection(const TNestingSession& s, TRotarySection section)
{
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p)
        if (Live(s, p) && RotarySectionOf(s, p) == section)
            return true;
    return false;
}

bool JobHoldsTubesOrPipes(const TNestingSession& s)
{
    return JobHoldsSection(s, TRotarySection::RectTube) || JobHoldsSection(s, TRotarySection::Pipe);
}

// The result points into the session's own designerParts, so it must not outlive them; null means
// no live part has a designer kind.
const TDesignerPart* JobDesignerPart(const TNestingSession& s)
{
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p)
        if (Live(s, p) && s.designerParts[static_cast<size_t>(p)].kind != TDesignerKind::None)
            return &s.designerParts[static_cast<size_t>(p)];
    return nullptr;
}

TDesignerKind JobDesignerKind(const TNestingSession& s)
{
    const TDesignerPart* d = JobDesignerPart(s);
    return d ? d->kind : TDesignerKind::None;
}

bool JobHoldsDesignerPart(const TNestingSession& s) { return JobDesignerPart(s) != nullptr; }

// Hands out a bare pointer that does not share ownership: it dangles once the session's slot and
// other owners let the record go.
const TProfileLayoutParameters* FirstLiveProfileRecord(const TNestingSession& s)
{
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p)
        if (Live(s, p) && static_cast<size_t>(p) < s.profilesLayoutsParameters.size()
            && s.profilesLayoutsParameters[static_cast<size_t>(p)])
            return s.profilesLayoutsParameters[static_cast<size_t>(p)].get();
    return nullptr;
}

bool TubeOrPipePart(const TNestingSession& s, int p)
{
    return RotarySectionOf(s, p) != TRotarySection::Other;
}

// Falls back from the list entry, if not blank, to the DXF file name, then to a number counted
// from 1, so p = 0 gives "part 1".
std::string PieceName(const TNestingSession& s, int p)
{
    const size_t i = static_cast<size_t>(p);
    if (i < s.cbxPartsList.size() && !TrimSpaces(s.cbxPartsList[i]).empty())
        return std::string(TrimSpaces(s.cbxPartsList[i]));
    if (i < s.partsContoursListDXFParams.size() && !s.partsContoursListDXFParams[i].FileName.empty())
        return s.partsContoursListDXFParams[i].FileName;
    return "part " + std::to_string(p + 1);
}

namespace {
// The first four names of `v`, then how many more.
std::string FirstNames(const std::vector<std::string>& v)
{
    // Five names A to E give "A, B, C, D and 1 more".
    constexpr size_t kNamed = 4;
    std::string t;
    for (size_t i = 0; i < v.size() && i < kNamed; ++i)
        t += (i ? ", " : "") + v[i];
    if (v.size() > kNamed)
        t += " and " + std::to_string(v.size() - kNamed) + " more";
    return t;
}
} // namespace

std::string DesignerAndNc1PiecesRefusal(const TNestingSession& s)
{
    std::vector<std::string> designed, nc1;
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p) {
        if (!Live(s, p))
            continue;
        const size_t i = static_cast<size_t>(p);
        // A designer part is listed as designed even if it also has a profile record, so no piece
        // lands in both lists. A record with a blank profileType counts for neither.
        if (s.designerParts[i].kind != TDesignerKind::None) {
            designed.push_back(PieceName(s, p));
        } else if (i < s.profilesLayoutsParameters.size() && s.profilesLayoutsParameters[i]
                   && !TrimSpaces(s.profilesLayoutsParameters[i]->profileType).empty()) {
            const TProfileLayoutParameters& r = *s.profilesLayoutsParameters[i];
            const std::string mark = std::string(TrimSpaces(r.profilePieceMarkCode));
            const std::string code = std::string(TrimSpaces(r.profileCode));
            // Mark "P1" with code "IPE200" gives "P1 (IPE200)"; a blank mark falls back to
            // PieceName, a blank code drops the brackets.
            nc1.push_back((mark.empty() ? PieceName(s, p) : mark) + (code.empty() ? "" : " (" + code + ")"));
        }
    }
    if (designed.empty() || nc1.empty())
        return {};
    std::string text = DesignerAndNc1PiecesText;
    const std::string names = FirstNames(designed) + "; " + FirstNames(nc1);
    // DesignerAndNc1PiecesText has to contain "%1": without it find returns npos and replace
    // throws std::out_of_range.
    text.replace(text.find("%1"), 2, names);
    return text;
}

std::string MixedSectionsRefusal(const TNestingSession& s, const std::string& closing)
{
    std::vector<std::string> tubes, pipes;
    for (int p = 0; p < static_cast<int>(s.partsContoursList.size()) && p < MAX_PARTS; ++p) {
        if (!Live(s, p))
            continue;
        const TRotarySection k = RotarySectionOf(s, p);
        if (k == TRotarySection::RectTube)
            tubes.push_back(PieceName(s, p));
        else if (k == TRotarySection::Pipe)
            pipes.push_back(PieceName(s, p));
    }
    // An empty string means no refusal; tubes alone or pipes alone are no mix.
    if (tubes.empty() || pipes.empty())
        return {};
    const auto names = FirstNames;
    return std::string(MixedSectionsReasonText) + "\n" + closing + "\n" + MixedSectionsTubesCaption + "\n"
           + names(tubes) + "\n" + MixedSectionsPipesCaption + "\n" + names(pipes);
}
