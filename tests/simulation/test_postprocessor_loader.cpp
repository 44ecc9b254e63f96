// The post-processor plug-in loader over the reference plug-in and its broken variants:
// which files it refuses, the message of every failure, and a good plug-in's calls arriving.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "simulation/gcode/PostprocessorDllLoader.h"

namespace fs = std::filesystem;

namespace {

// Build folder that PluginFolder copies the plug-in variants from.
// ConfiguredPathOrTheProgramsOwnFolder also expects the loader's default path to resolve into it.
const std::string kBin = VLT_BIN_DIR;

// A private folder (0700) holding copies of the plug-ins, removed afterwards.
class PluginFolder {
public:
    // mkdtemp overwrites the six X characters in place, so the pattern lives in a modifiable
    // string, and it creates the folder with mode 0700. That mode is part of the setup: the loader
    // refuses a plug-in whose folder others can write to, as the WorldWritableFolder case shows.
    PluginFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vlt_pp_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~PluginFolder()
    {
        std::error_code ignored;
        // A test may have changed the folder's mode, and removing entries needs write and search
        // rights, so the owner's rights come back first. The error_code overloads keep the
        // destructor from throwing while a failed test unwinds.
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    // A copy of build/bin/<library> named `name`, mode 0755.
    std::string Copy(const std::string& library, const std::string& name = "libvlt_postprocessor.so") const
    {
        // The name may include a subfolder, as in "open/libvlt_postprocessor.so", but that
        // subfolder must already exist because copy_file creates none.
        const fs::path target = path_ / name;
        fs::copy_file(kBin + "/" + library, target, fs::copy_options::overwrite_existing);
        // Setting the mode here makes it independent of the source file's mode. A copy of a
        // plug-in built with mode 0775 would otherwise be refused, as in the GroupWritableFile
        // case, and tests that need a good plug-in would fail.
        chmod(target.c_str(), 0755);
        return target.string();
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Runs the action and turns the loader's own exception into its text. Another exception type is
// not caught and fails the test. An action that returns normally gives "(no exception)", which
// equals none of the expected messages.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVLTPostprocessorDll& e) {
        return e.what();
    }
    return "(no exception)";
}

// Sets (value) or unsets (nullptr) the plug-in's trace variable for a scope.
class TraceVariable {
public:
    // Saves the old state before changing anything, so that the destructor can put it back even
    // when the variable was not set at all.
    explicit TraceVariable(const char* value)
    {
        const char* before = getenv(kName);
        // Kept apart from the text because a variable set to an empty string must be restored as
        // empty, not removed.
        had_ = before != nullptr;
        // The text is copied: the pointer from getenv may become invalid at the setenv or unsetenv
        // below.
        if (had_)
            before_ = before;
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~TraceVariable()
    {
        if (had_)
            setenv(kName, before_.c_str(), 1);
        else
            unsetenv(kName);
    }
    // A copy would restore the variable a second time, at the end of its own life, and could undo
    // a value set in between.
    TraceVariable(const TraceVariable&) = delete;
    TraceVariable& operator=(const TraceVariable&) = delete;

private:
    static constexpr const char* kName = "VELTROP_POSTPROCESSOR_TRACE";
    bool had_ = false;
    std::string before_;
};

// RTLD_NOLOAD makes dlopen return a handle only if the library is already in the process, so the
// probe itself loads nothing.
bool StillLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful probe adds a reference to the library; without this dlclose the probe would
    // keep it loaded.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Reads the plug-in's trace as "key=value" lines. The split is at the first '=', so a value may
// contain more of them; lines without one are skipped and a repeated key keeps its last value. A
// file that cannot be opened gives an empty map, and looking up a key then yields an empty string.
std::map<std::string, std::string> ReadAbi(const fs::path& file)
{
    std::map<std::string, std::string> fields;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// ---- which files are loaded ----------------------------------------------------------------

struct LoadCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of characters
    // that GoogleTest accepts there.
    const char* name;
    // Prepares the folder and returns the file name handed to the loader.
    std::function<std::string(const PluginFolder&)> prepare;
    // The expected message; "<file>" stands for the file name handed over.
    std::string message;
    // The default lets the table entries leave this out; only a case that changes a file's owner
    // sets it.
    bool needsRoot = false;
};

std::string Expand(std::string text, const std::string& file)
{
    const size_t at = text.find("<file>");
    if (at != std::string::npos)
        text.replace(at, 6, file);
    return text;
}

// Must stay above kLoadCases: the table copies this text while it is initialized, and objects in
// one source file are initialized in the order they are written.
const std::string kCannotLoad = "Cannot load postprocessor DLL: <file>";

const LoadCase kLoadCases[] = {
    {"MissingProcessToolpaths",
     [](const PluginFolder& f) { return f.Copy("libvlt_postprocessor_no_process.so"); },
     "DLL missing export: PPDLL_ProcessToolpaths"},
    {"SeveralMissingNamesTheFirstInBindingOrder",
     [](const PluginFolder& f) { return f.Copy("libvlt_postprocessor_several_missing.so"); },
     "DLL missing export: PPDLL_SetToolpathCollection"},
    {"WorldWritableFile",
     [](const PluginFolder& f) {
         const std::string file = f.Copy("libvlt_postprocessor.so");
         // 0757 gives write access to others but not to the group, and 0775 in the next case does
         // the reverse, so each permission bit has to be refused on its own.
         chmod(file.c_str(), 0757);
         return file;
     },
     kCannotLoad},
    {"GroupWritableFile",
     [](const PluginFolder& f) {
         const std::string file = f.Copy("libvlt_postprocessor.so");
         chmod(file.c_str(), 0775);
         return file;
     },
     kCannotLoad},
    {"WorldWritableFolder",
     [](const PluginFolder& f) {
         const std::string file = f.Copy("libvlt_postprocessor.so");
         // The file itself keeps mode 0755, which leaves the folder's mode as the only difference
         // from a plug-in that loads.
         chmod(f.Path().c_str(), 0777);
         return file;
     },
     kCannotLoad},
    {"LinkToAWorldWritableFile",
     [](const PluginFolder& f) {
         fs::create_directory(f.Path() / "open");
         // An explicit chmod, because the umask would take bits away from the mode a new folder
         // gets.
         chmod((f.Path() / "open").c_str(), 0777);
         const std::string target = f.Copy("libvlt_postprocessor.so", "open/libvlt_postprocessor.so");
         // The link lies in the private folder, and the target has mode 0755 inside a folder open
         // to everyone. A loader that judged only the link's own folder would accept it.
         const fs::path link = f.Path() / "link.so";
         fs::create_symlink(target, link);
         return link.string();
     },
     kCannotLoad},
    {"RelativePathEvenInTheWorkingFolder",
     [](const PluginFolder& f) {
         // The test makes this folder the working folder before it calls prepare, so the bare name
         // does lead to a good plug-in and is still refused.
         f.Copy("libvlt_postprocessor.so");
         return std::string("libvlt_postprocessor.so");
     },
     kCannotLoad},
    {"BareNameOfASystemLibrary", [](const PluginFolder&) { return std::string("libm.so.6"); }, kCannotLoad},
    {"MissingFile", [](const PluginFolder& f) { return (f.Path() / "none.so").string(); }, kCannotLoad},
    {"EmptyName", [](const PluginFolder&) { return std::string(); }, kCannotLoad},
    {"NotALibrary",
     [](const PluginFolder& f) {
         const fs::path file = f.Path() / "libvlt_postprocessor.so";
         // The temporary stream is closed at the end of this statement, so the text is on disk
         // before the mode is set and the loader looks at the file.
         std::ofstream(file) << "not an ELF file\n";
         chmod(file.c_str(), 0755);
         return file.string();
     },
     kCannotLoad},
    {"FolderInsteadOfFile", [](const PluginFolder& f) { return f.Path().string(); }, kCannotLoad},
    {"OwnedByAnotherUser",
     [](const PluginFolder& f) {
         const std::string file = f.Copy("libvlt_postprocessor.so");
         // Giving a file to another user needs privileges, hence the needsRoot flag at the end of
         // this entry. A failure throws, so the case cannot go on with a file that still has its
         // old owner.
         if (chown(file.c_str(), 4242, 4242) != 0)
             throw std::runtime_error("chown failed");
         return file;
     },
     kCannotLoad, true},
};

class PostprocessorLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(PostprocessorLoad, RefusesWithItsMessageAndKeepsNothingLoaded)
{
    const LoadCase& c = GetParam();
    if (c.needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "changing a file's owner needs root";
    }
    PluginFolder folder;
    const std::string previous = fs::current_path();
    // Done before prepare and the load, because RelativePathEvenInTheWorkingFolder depends on it.
    // The old folder is set again before the checks and before PluginFolder deletes this one.
    fs::current_path(folder.Path());
    const std::string file = c.prepare(folder);
    std::string message, reason;
    try {
        // The object lives only inside the try block, so even an unexpected load is unloaded again
        // before the StillLoaded check. The text "(loaded)" then makes the message comparison
        // fail.
        TVLTPostprocessorDll dll(file);
        message = "(loaded)";
    } catch (const EVLTPostprocessorDll& e) {
        message = e.what();
        reason = e.Reason();
    }
    fs::current_path(previous);
    EXPECT_EQ(message, Expand(c.message, file));
    // Compares the unexpanded text, so it selects the cases where the library could not be loaded.
    // Those must also give a reason; the missing-export cases are not checked for one.
    if (c.message == kCannotLoad) {
        EXPECT_FALSE(reason.empty());
    }
    // Only absolute paths to existing files are probed. canonical fails for a file that does not
    // exist, and a bare name such as libm.so.6 may belong to a library the test program uses
    // itself. For the link case canonical gives the target's path.
    if (!file.empty() && file.front() == '/' && fs::exists(file)) {
        EXPECT_FALSE(StillLoaded(fs::canonical(file).string()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PostprocessorLoad, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(PostprocessorLoad, ConfiguredPathOrTheProgramsOwnFolder)
{
    const char* saved = std::getenv("VELTROP_POSTPROCESSOR");
    // A copy, since the setenv calls below may invalidate the pointer from getenv.
    const std::string keep = saved ? saved : "";
    setenv("VELTROP_POSTPROCESSOR", "/opt/machine/libpost.so", 1);
    EXPECT_EQ(PostprocessorDllFileName(), "/opt/machine/libpost.so");
    setenv("VELTROP_POSTPROCESSOR", "post/libpost.so", 1);
    EXPECT_EQ(PostprocessorDllFileName(), "post/libpost.so");  // refused when loaded
    // An empty value has to count as unset: the name obtained here is compared with the one after
    // unsetenv.
    setenv("VELTROP_POSTPROCESSOR", "", 1);
    const std::string own = PostprocessorDllFileName();
    unsetenv("VELTROP_POSTPROCESSOR");
    EXPECT_EQ(PostprocessorDllFileName(), own);
    // Both sides are normalized, so dots or links in either spelling of the folder do not matter.
    EXPECT_EQ(fs::weakly_canonical(own), fs::weakly_canonical(kBin + "/libvlt_postprocessor.so"));
    if (saved)
        setenv("VELTROP_POSTPROCESSOR", keep.c_str(), 1);

    // The build's own plug-in loads from beside the test program, unless the build folder was
    // made writable by the group (a umask of 002).
    struct stat st {};
    // The name checks are finished and the variable is restored by now, so a skip below drops only
    // the load itself.
    ASSERT_EQ(stat(kBin.c_str(), &st), 0);
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        GTEST_SKIP() << kBin << " is writable by group or others: the loader refuses its plug-in";
    }
    TVLTPostprocessorDll dll(own);
    EXPECT_NE(dll.DllHandle(), nullptr);
}

// ---- the calls ------------------------------------------------------------------------------

struct Handoff {
    TNestDllSettings settings;
    TNestDllToolpathInfoDynArray paths;
    TNestDllPointDynArray points;
    // Builds one tool path whose PointCount of 3 matches the three entries in points. Tests that
    // change one list or count must keep in mind that the other still describes this path.
    Handoff()
    {
        // Has to come first: it resets the whole record, so values assigned earlier would be lost.
        InitNestDllSettings(settings);
        settings.FeedRate = 2000;
        settings.ProfileSubType = -1;
        settings.MirrorNCFile = NEST_DLL_TRUE;
        settings.KerfWidth = 1.5;
        // The braces zero the fields that are not assigned below, so no undefined values cross the
        // plug-in interface.
        TNestDllToolpathInfo path{};
        path.PathIndex = 2;
        path.HoleDiameter = 13.5;
        path.PointCount = 3;
        paths.push_back(path);
        points.push_back({0, 0, 5, 0, 1500, NEST_DLL_TRUE});
        points.push_back({10, 0, 5, 0.05, 1500, NEST_DLL_TRUE});
        points.push_back({10, 0.1, 5, 0.2, 0, NEST_DLL_FALSE});
    }
};

struct CallCase {
    const char* name;
    // Receives both objects by reference, so one table can be run against a failing plug-in as
    // well as against an instance without a library.
    std::function<void(TVLTPostprocessorDll&, Handoff&)> call;
    std::string message;
};

// Each entry makes one call with arguments that pass the loader's own checks, so the failure comes
// from the plug-in. AnInstanceWithoutLibraryRefusesEveryCall reuses the calls and ignores the
// messages.
const CallCase kFailingCalls[] = {
    {"ClearDllData", [](TVLTPostprocessorDll& d, Handoff&) { d.ClearDllData(); }, "PPDLL_ClearDllData failed."},
    {"SetParameters", [](TVLTPostprocessorDll& d, Handoff& h) { d.SetParameters(h.settings); },
     "PPDLL_SetParameters failed."},
    {"SetPostTemplates", [](TVLTPostprocessorDll& d, Handoff&) { d.SetPostTemplates(TNestDllPostTemplates{}); },
     "PPDLL_SetPostTemplates failed."},
    {"SetPostTemplatesFromText",
     [](TVLTPostprocessorDll& d, Handoff&) { d.SetPostTemplatesFromText(u"a", u"b", u"c", u"d", u"e", u"f"); },
     "PPDLL_SetPostTemplates failed."},
    {"SetToolpathCollection", [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths, h.points); },
     "PPDLL_SetToolpathCollection failed."},
    {"ExportGCodeToFile", [](TVLTPostprocessorDll& d, Handoff&) { d.ExportGCodeToFile(u"/nonexistent/x.gcode", 0); },
     "PPDLL_ExportGCodeToFile failed. Error code: -5"},
};

class PostprocessorFailingCall : public testing::TestWithParam<CallCase> {};

TEST_P(PostprocessorFailingCall, RaisesItsMessage)
{
    PluginFolder folder;
    // This variant has to load without an error; only its calls report failure. An exception here
    // would end the test before MessageOf runs.
    TVLTPostprocessorDll dll(folder.Copy("libvlt_postprocessor_failing.so"));
    Handoff h;
    EXPECT_EQ(MessageOf([&] { GetParam().call(dll, h); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Calls, PostprocessorFailingCall, testing::ValuesIn(kFailingCalls),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// Checks of the loader itself: the plug-in (a good one) is never called.
const CallCase kRefusedArguments[] = {
    {"NullToolpaths", [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(nullptr, 1, h.points.data(), 3); },
     "Toolpath collection pointer is nil."},
    {"ZeroToolpaths",
     [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths.data(), 0, h.points.data(), 3); },
     "Toolpath count must be greater than zero."},
    {"NegativeToolpaths",
     [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths.data(), -1, nullptr, 0); },
     "Toolpath count must be greater than zero."},
    {"NullPoints", [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths.data(), 1, nullptr, 3); },
     "Point collection pointer is nil."},
    {"ZeroPoints",
     [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths.data(), 1, h.points.data(), 0); },
     "Point count must be greater than zero."},
    {"EmptyArrays", [](TVLTPostprocessorDll& d, Handoff&) { d.SetToolpathCollection({}, {}); },
     "Toolpath collection is empty."},
    {"EmptyPointArray", [](TVLTPostprocessorDll& d, Handoff& h) { d.SetToolpathCollection(h.paths, {}); },
     "Point collection is empty."},
    {"EmptyFileName", [](TVLTPostprocessorDll& d, Handoff&) { d.ExportGCodeToFile(u"", 0); }, "G-code file name is empty."},
    {"BlankFileName", [](TVLTPostprocessorDll& d, Handoff&) { d.ExportGCodeToFile(u" \t\r\n \x01", 0); },
     "G-code file name is empty."},
};

class PostprocessorRefusedArguments : public testing::TestWithParam<CallCase> {};

TEST_P(PostprocessorRefusedArguments, RaiseBeforeThePluginIsCalled)
{
    PluginFolder folder;
    // The failing plug-in makes the order visible. If a call got past the loader's argument
    // checks, the message would be one of the "PPDLL_... failed." texts instead of the expected
    // one.
    TVLTPostprocessorDll dll(folder.Copy("libvlt_postprocessor_failing.so"));
    Handoff h;
    EXPECT_EQ(MessageOf([&] { GetParam().call(dll, h); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Arguments, PostprocessorRefusedArguments, testing::ValuesIn(kRefusedArguments),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

TEST(PostprocessorCalls, AnInstanceWithoutLibraryRefusesEveryCall)
{
    PluginFolder folder;
    TVLTPostprocessorDll dll(folder.Copy("libvlt_postprocessor.so"));
    // Moving hands the library over and leaves the source with a null handle. The source stays
    // usable as an object, but each call on it must raise the message checked below.
    TVLTPostprocessorDll taken(std::move(dll));
    EXPECT_NE(taken.DllHandle(), nullptr);
    EXPECT_EQ(dll.DllHandle(), nullptr);
    Handoff h;
    for (const CallCase& c : kFailingCalls) {
        // Adds the call's name to a failure, because all entries share the same expected text.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf([&] { c.call(dll, h); }), "Postprocessor DLL is not loaded.");
    }
}

TEST(PostprocessorCalls, AGoodPluginReceivesEverythingAndTheNameWithItsBlanks)
{
    PluginFolder folder;
    const std::string file = folder.Copy("libvlt_postprocessor.so");
    Handoff h;
    const std::u16string header = u"(Header \u00e9)\r\n";
    const std::string previous = fs::current_path();
    // Set before the library is loaded, so the plug-in sees the value whether it reads it on
    // loading or during a call.
    const TraceVariable trace("1");
    {
        // The inner block ends this object's life, so the StillLoaded check after it tests that
        // the destructor really unloads the library.
        TVLTPostprocessorDll dll(file);
        EXPECT_EQ(dll.DllFileName(), file);
        dll.ClearDllData();
        dll.SetParameters(h.settings);
        dll.SetToolpathCollection(h.paths, h.points);
        dll.SetPostTemplatesFromText(header, u"(Start)\r\n", u"G0 Z50\r\n", u"(Part)\r\n", u"M5\r\n", u"M30\r\n");
        // Switched only for the export, which resolves its relative name against the working
        // folder. The plug-in was already loaded by its absolute path.
        fs::current_path(folder.Path());
        // Relative, so that the leading blanks reach the file system as given.
        EXPECT_NO_THROW(dll.ExportGCodeToFile(u"  out.gcode ", 12345));
        fs::current_path(previous);
    }
    EXPECT_FALSE(StillLoaded(file));
    // Stops the test here if there is no output, rather than reporting a long list of empty trace
    // fields.
    ASSERT_TRUE(fs::exists(folder.Path() / "  out.gcode "));
    // The trace's name is the complete output name plus ".abi.txt", so the trailing blank ends up
    // in the middle.
    auto abi = ReadAbi(folder.Path() / "  out.gcode .abi.txt");
    // The calls are listed in the order made above. SetPostTemplatesFromText arrives as
    // SetPostTemplates, since it is a convenience of the loader and not an export of its own.
    EXPECT_EQ(abi["Calls"], "ClearDllData SetParameters SetToolpathCollection SetPostTemplates ExportGCodeToFile");
    EXPECT_EQ(abi["FileName"], "  out.gcode ");
    EXPECT_EQ(abi["OwnerWindow"], "12345");
    // The trace writes numbers in decimal, so the signature appears as 1313166164.
    EXPECT_EQ(abi["Settings.Signature"], std::to_string(0x4E455354u));
    EXPECT_EQ(abi["Settings.Size"], "452");
    EXPECT_EQ(abi["Settings.FeedRate"], "2000");
    EXPECT_EQ(abi["Settings.ProfileSubType"], "-1");
    // NEST_DLL_TRUE reads back as -1, not 1; NEST_DLL_FALSE reads back as 0, as the check of
    // Point[2] shows.
    EXPECT_EQ(abi["Settings.MirrorNCFile"], "-1");
    EXPECT_EQ(abi["Settings.KerfWidth"], "1.5");
    EXPECT_EQ(abi["ToolpathCount"], "1");
    EXPECT_EQ(abi["Toolpath[0].PathIndex"], "2");
    EXPECT_EQ(abi["Toolpath[0].HoleDiameter"], "13.5");
    EXPECT_EQ(abi["PointCount"], "3");
    // The 0.05 given has no exact binary form. With 17 significant digits the trace shows the
    // double that arrived, so a detour through a shorter type would be noticed.
    EXPECT_EQ(abi["Point[1].A"], "0.050000000000000003");
    EXPECT_EQ(abi["Point[2].IsFlatZeroAngle"], "0");
    // The character U+00E9 is one UTF-16 unit on the way in and the two bytes C3 A9 in the UTF-8
    // trace. Line ends are written as backslash sequences, which keeps each value on one line for
    // ReadAbi.
    EXPECT_EQ(abi["Templates.HeaderText"], "(Header \xc3\xa9)\\r\\n");
    EXPECT_EQ(abi["Templates.EndOfProgramText"], "M30\\r\\n");
}

// The plug-in's call trace is a debugging aid: it lands beside the program only when the
// trace variable asks for it, never in a user's folder by default.
struct TraceCase {
    const char* name;
    const char* value; // nullptr: the variable is unset
    bool traced;
};

class PostprocessorTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(PostprocessorTrace, IsWrittenOnlyWhenAsked)
{
    // Declared before the folder and the plug-in, so it outlives both and the variable keeps its
    // value through the export and the unloading.
    const TraceVariable trace(GetParam().value);
    PluginFolder folder;
    Handoff h;
    const std::string out = (folder.Path() / "job.gcode").string();
    {
        TVLTPostprocessorDll dll(folder.Copy("libvlt_postprocessor.so"));
        dll.ClearDllData();
        dll.SetParameters(h.settings);
        dll.SetToolpathCollection(h.paths, h.points);
        dll.SetPostTemplatesFromText(u"", u"", u"", u"", u"", u"M30\r\n");
        // Widens byte by byte, which gives the right UTF-16 name only for an ASCII path; the
        // temporary folder's path therefore has to be ASCII.
        std::u16string name(out.begin(), out.end());
        EXPECT_NO_THROW(dll.ExportGCodeToFile(name, 0));
    }
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(fs::exists(out + ".abi.txt"), GetParam().traced);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.Path()))
        names.push_back(e.path().filename().string());
    // Counts the plug-in copy and job.gcode, plus job.gcode.abi.txt when traced. The count also
    // catches a trace written under some other name.
    EXPECT_EQ(names.size(), GetParam().traced ? 3u : 2u) << testing::PrintToString(names); // with the plug-in
}

// Unset, empty and "0" all have to leave the trace off; of the values tried, only "1" turns it on.
INSTANTIATE_TEST_SUITE_P(Variable, PostprocessorTrace,
                         testing::Values(TraceCase{"Unset", nullptr, false}, TraceCase{"Empty", "", false},
                                         TraceCase{"Zero", "0", false}, TraceCase{"One", "1", true}),
                         [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

}  // namespace
