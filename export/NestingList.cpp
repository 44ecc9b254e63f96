#include "export/NestingList.h"

#include "export/DxfText.h"
#include "export/ProgramText.h"
#include "export/SawProgram.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>

namespace {

double MaterialDensity(const TSettingsDialogValues& v)
{
    const auto d = ReadNumberText(v.materialDensityText);
    if (!d)
        throw ESawJobValueError("'" + std::string(TrimControl(v.materialDensityText))
                                + "' is not a valid floating point value");
    return *d;
}

// The session's own record of part p, null when it has none (it then weighs 0).
TProfileLayoutParameters* SessionRecord(TNestingSession& s, int32_t p)
{
    if (p < 0 || static_cast<size_t>(p) >= s.profilesLayoutsParameters.size())
        return nullptr;
    return s.profilesLayoutsParameters[static_cast<size_t>(p)].get();
}

} // namespace

std::vector<TProfilesQuantitesList> ProfileQuantities(const std::vector<std::string>& marks)
{
    std::vector<TProfilesQuantitesList> list;
    for (const std::string& mark : marks) {
        if (mark.empty())
            continue;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const TProfilesQuantitesList& e) { return e.profilePieceMarkCode == mark; });
        if (it == list.end())
            list.push_back(TProfilesQuantitesList{mark, 1});
        else
            ++it->quantity;
    }
    return list;
}

bool ComputeProfileWeight(TProfileLayoutParameters& piece, double d)
{
    const bool i = piece.profileType == "I", u = piece.profileType == "U";
    if (!i && !u)
        return false;
    // Metres.
    const double B = piece.profileWidth / 1000.0, H = piece.profileHeight / 1000.0;
    const double tw = piece.thicknessWeb / 1000.0, tf = piece.thicknessFlange / 1000.0;
    const double r = piece.webRadius / 1000.0, L = piece.profileLength / 1000.0;
    const double flangesAndWeb = B * L * tf * 2.0 + (H - tf * 2.0) * L * tw;
    // The web roots: three half squares of the radius for an I, a sixteenth square for a U.
    const double roots = i ? (r * r / 2.0) * L * 3.0 : ((r / 4.0) * r / 4.0) * L;
    piece.profileWeight = (flangesAndWeb + roots) * d;
    return true;
}

void AddNestingListBlock(TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    run.listLines = run.programLines;
    const std::string first = run.Comment("This profile nesting list is created by Veltrop");
    if (run.listLines.empty())
        run.listLines.push_back(first);
    else
        run.listLines.front() = first;
    run.AddToBoth(std::string());
    run.AddToBoth(run.Comment("PROFILES NESTING LIST"));

    double weightSum = 0.0;
    std::vector<std::string> marks;
    run.labels.clear();
    for (const int32_t p : run.jobPieceOrder) {
        const TProfileLayoutParameters& record = JobPieceRecord(s, p);
        run.labels.push_back(TLabelData{v.labelSupplier, v.labelCustomer, v.labelOrder, record.profilePieceMarkCode});
        const double density = MaterialDensity(v);
        if (TProfileLayoutParameters* stored = SessionRecord(s, p))
            ComputeProfileWeight(*stored, density);
        weightSum += record.profileWeight;
        marks.push_back(record.profilePieceMarkCode);
    }
    for (size_t k = 0; k < run.jobPieceOrder.size(); ++k) {
        const TProfileLayoutParameters& record = JobPieceRecord(s, run.jobPieceOrder[k]);
        run.AddToBoth(run.Comment(std::to_string(k + 1) + ". " + CleanCommentText(record.profilePieceMarkCode)
                                  + "  L = " + DxfNumber(record.profileLength)));
    }
    run.AddToBoth(std::string());
    for (const TProfilesQuantitesList& e : ProfileQuantities(marks))
        run.AddToBoth(run.Comment(CleanCommentText(e.profilePieceMarkCode) + " QUANTITY: " + std::to_string(e.quantity)));
    run.AddToBoth(std::string());
    run.AddToBoth(run.Comment("QUANTITY TOTAL: " + std::to_string(run.jobPieceOrder.size())));
    run.AddToBoth(run.Comment("APROX. WEIGHT TOTAL: " + DxfNumber(RoundDecimalHalfAway(weightSum, 2)) + " Kg"));
    run.AddToBoth(std::string());
}
