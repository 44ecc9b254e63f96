/*
 * Turns the frame's edit texts and the settings into the numbers the builders work with, and maps
 * tool-path positions to session parts. Both readers parse through ReadEditNumber and do
 * everything that can throw before their first store, so a bad value leaves the frame unchanged.
 * The three position functions share the filter TakesPart, which keeps their numbering in step as
 * long as the session's layout order and deletion marks do not change between calls.
 */
#include "toolpaths/ToolpathFrame.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathErrors.h"

#include <charconv>
#include <cmath>

namespace toolpaths {

namespace {

std::string Trimmed(const std::string& s)
{
    // The unsigned cast keeps bytes above 127 from comparing as negative and being trimmed as
    // blanks.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// True for the part numbers of nestingOrderIndex that take part in the layout.
bool TakesPart(const TNestingSession& s, int32_t part)
{
    // The range test must come first: a part number without an entry counts as not taking part.
    return part >= 0 && static_cast<size_t>(part) < s.deletedPatternIndex.size()
           && s.deletedPatternIndex[static_cast<size_t>(part)] == -1;
}

} // namespace

double ReadEditNumber(const std::string& field, const std::string& text)
{
    const std::string t = Trimmed(text);
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars accepts no leading plus, so one is skipped; "+-5" keeps its plus and is rejected.
    if (b != e && *b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    double v = 0.0;
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    // The end check refuses a partly read text: "1,5" stops at the comma. from_chars also reads
    // "inf" and "nan", hence the finite test.
    if (t.empty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw EToolpathEditText(field, text);
    return v;
}

void ReadFrameEdits(TToolpathFrame& frame)
{
    const double cut = ReadEditNumber("edCutHeight", frame.edCutHeight);
    const double pierce = ReadEditNumber("edPierceHeight", frame.edPierceHeight);
    const double line = ReadEditNumber("edCuttingLineLength", frame.edCuttingLineLength);
    const double torch = ReadEditNumber("edTorchDiameter", frame.edTorchDiameter);
    frame.FCutHeight = cut;
    frame.FPierceHeight = pierce;
    frame.FCuttingLineLength = line;
    frame.FTorchRadius = torch / 2.0;
}

void ReadBuilderSettings(TToolpathFrame& frame, const TSettingsMirror& mirror, const TSettingsDialogValues& values)
{
    if (!mirror.edKerfWidthIsNumber || !std::isfinite(mirror.edKerfWidth))
        throw EToolpathEditText("edKerfWidth", std::to_string(mirror.edKerfWidth));
    const double trimFactor = ReadEditNumber("edTrimOnFlangesEdge", values.trimOnFlangesEdge);
    frame.FKerfWidth = mirror.edKerfWidth;
    frame.FTrimWebAngle = mirror.edTrimLineToDegrees;
    frame.FWebStartCutAngle = mirror.edTrimLineToDegrees;
    frame.FTrimOnFlangeEdgeFactor = trimFactor;
    frame.FPiercingDelay = values.FPiercingDelay;
    frame.FMinHoleDiameter = values.FMinHoleDiameter;
}

void ClearToolpathsCollection(TToolpathsCollection& collection)
{
    // The lists are values of their records: clearing the collection frees them all.
    collection.clear();
    // clear() alone keeps the outer vector's capacity; this asks for that memory back too.
    collection.shrink_to_fit();
}

std::optional<TPartAtPosition> PartAtPosition(const TNestingSession& session, const TToolpathFrame& frame,
                                              int position)
{
    if (position < 0)
        return std::nullopt;
    int k = 0;
    for (const int32_t part : session.nestingOrderIndex) {
        if (!TakesPart(session, part))
            continue;
        // k counts only parts that take part: with order 4, 2, 7 and part 2 deleted, position 1
        // gives part 7.
        if (k++ != position)
            continue;
        TPartAtPosition r;
        r.part = part;
        // The pointer refers into the frame's own vector, so resizing or replacing that vector
        // invalidates it.
        if (static_cast<size_t>(part) < frame.FProfilesLayoutsParameters.size())
            r.record = &frame.FProfilesLayoutsParameters[static_cast<size_t>(part)];
        return r;
    }
    return std::nullopt;
}

std::vector<TPartAtPosition> PartsAtPositions(const TNestingSession& session, const TToolpathFrame& frame)
{
    // Spares callers that walk all positions the rescan from the start that PartAtPosition makes
    // on each call.
    std::vector<TPartAtPosition> out;
    for (const int32_t part : session.nestingOrderIndex) {
        if (!TakesPart(session, part))
            continue;
        TPartAtPosition r;
        r.part = part;
        if (static_cast<size_t>(part) < frame.FProfilesLayoutsParameters.size())
            r.record = &frame.FProfilesLayoutsParameters[static_cast<size_t>(part)];
        out.push_back(r);
    }
    return out;
}

int ToolpathPositionCount(const TNestingSession& session)
{
    // Valid positions run from 0 to this count minus 1.
    int n = 0;
    for (const int32_t part : session.nestingOrderIndex)
        n += TakesPart(session, part) ? 1 : 0;
    return n;
}

} // namespace toolpaths
