// dxf_export_samples: writes the nested layout of the export tests' fixture in every DXF
// flavour into a folder through the ".dxf" command, as the program does (sheet.dxf with an
// irregular sheet outline, r12.dxf, profile.dxf with contour roles, tubes.dxf), the DXF copy
// of the profile layout that the saw and drill job file set writes (job/DXF/...), and
// manifest.json: per file, every entity as written (type, layer pairs, colour pairs, numeric
// groups). The outside check reads the files with readers we did not write and compares
// them with the manifest.
// Usage: dxf_export_samples <folder>
#include "ExportTestSupport.h"

#include "export/DxfExportCommand.h"
#include "export/SawJobFiles.h"
#include "settings/SettingsDialogValues.h"

#include <QGuiApplication>

#include <cstdio>

using namespace exporttest;

namespace {

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Json(const std::vector<TEntity>& es)
{
    std::string out = "[";
    for (size_t i = 0; i < es.size(); ++i) {
        const TEntity& e = es[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"type\": " + Quoted(e.type) + ", \"layers\": [";
        for (size_t k = 0; k < e.layers.size(); ++k)
            out += (k ? ", " : "") + Quoted(e.layers[k]);
        out += "], \"colours\": [";
        for (size_t k = 0; k < e.colours.size(); ++k)
            out += (k ? ", " : "") + Quoted(e.colours[k]);
        out += "], \"groups\": {";
        for (size_t k = 0; k < e.numbers.size(); ++k) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", e.numbers[k].second);
            out += (k ? ", " : "") + Quoted(std::to_string(e.numbers[k].first)) + ": " + buf;
        }
        out += "}}";
    }
    return out + "]";
}

void AddProfileRoles(TNestingSession& s)
{
    for (int p = 0; p < s.AllLoadedPartsCount; ++p) {
        const int contours = static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size());
        if (contours > 1) {
            s.partsBOContoursListExportDXF[p][1] = true;
            s.partsContoursListMarkerExportDXF[p][contours - 1] = true;
            s.partsContoursListStripExportDXF[p][contours - 1] = true;
        }
    }
}

// The save dialog answered with the sample's file.
class TSampleUi final : public TDxfExportUi {
public:
    explicit TSampleUi(std::string file) : file_(std::move(file)) {}
    std::string ChooseSaveFile(const std::string&, bool& replaceConfirmed) override
    {
        replaceConfirmed = true;
        return file_;
    }

private:
    std::string file_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_export_samples <folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string manifest = "{";
    const char* names[] = {"sheet", "r12", "profile", "tubes"};
    for (int flavour = 0; flavour < 4; ++flavour) {
        TLayoutSession L;
        L.AddFixtureParts();
        TNestingSession& s = *L.session;
        const std::string file = (folder / (std::string(names[flavour]) + ".dxf")).string();
        switch (flavour) {
        case 0: s.irregularSheet = {{0, 0}, {980, 0}, {990, 450}, {0, 480}}; break;
        case 1: L.mirror->RadioGroupDXFExport = 1; break;
        case 2:
            s.NESTING_TYPE = "PROFILES";
            L.mirror->edKerfWidth = 2;
            AddProfileRoles(s);
            break;
        default:
            s.NESTING_TYPE = "PROFILES";
            s.sheetCamTubesNesting = true;
            s.rectTubeNesting = true;
            L.mirror->edKerfWidth = 2;
            AddProfileRoles(s);
            break;
        }
        TSampleUi ui(file);
        const TDxfExportResult result = RunDxfExportCommand(s, ui);
        if (result.outcome != TDxfExportOutcome::Written || result.fileName != file) {
            std::fprintf(stderr, "%s: not written (outcome %d)\n", file.c_str(), static_cast<int>(result.outcome));
            for (const std::string& text : L.reporter.Texts())
                std::fprintf(stderr, "  %s\n", text.c_str());
            return 1;
        }
        manifest += std::string(flavour ? ",\n" : "\n") + Quoted(std::string(names[flavour]) + ".dxf") + ": " +
                    Json(Entities(ReadText(file)));
    }
    {
        // The saw and drill job of the profile layout: its DXF copy (the labels need fonts).
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        TLayoutSession L;
        L.AddFixtureParts();
        TNestingSession& s = *L.session;
        s.NESTING_TYPE = "PROFILES";
        L.mirror->edKerfWidth = 2;
        L.mirror->sdSheetDimensionsListCODE = "HEA200";
        AddProfileRoles(s);
        TSettingsDialogValues v;
        v.fileExtension = "gcode";
        v.finalScrapDistanceText = "0";
        TSawJobRun run;
        run.programLines = {"(This G-code file is created by Veltrop)"};
        run.listLines = {"(PROFILES NESTING LIST)"};
        TSawJobFileSetHost host;
        const std::string job = (folder / "job").string();
        std::filesystem::remove_all(job, ec);
        host.chooseFile = [&job](const std::string&, const std::string&) { return job + "/job.gcode"; };
        const TSawJobFilesResult r = WriteSawJobFileSet(s, v, run, host);
        if (r.outcome != TSawJobFilesOutcome::Written) {
            std::fprintf(stderr, "the saw job's files are not written (outcome %d)\n", static_cast<int>(r.outcome));
            for (const std::string& text : L.reporter.Texts())
                std::fprintf(stderr, "  %s\n", text.c_str());
            return 1;
        }
        const std::string relative = std::filesystem::relative(r.files.dxf, folder).string();
        manifest += ",\n" + Quoted(relative) + ": " + Json(Entities(ReadText(r.files.dxf)));
    }
    manifest += "\n}\n";
    std::FILE* f = std::fopen((folder / "manifest.json").c_str(), "wb");
    if (!f)
        return 1;
    std::fwrite(manifest.data(), 1, manifest.size(), f);
    std::fclose(f);
    return 0;
}
