/*
 * Locates the post-processor plug-in, loads it and passes an export's data through its C
 * functions, turning each reported failure into an exception. The constructor opens the library
 * and binds every entry point or throws, so a finished object can be called at once. The calls
 * then check that the library is still held, test their arguments where needed and translate the
 * plug-in's result. The sequence of the calls is not tracked here; it is up to the caller.
 */
#include "simulation/gcode/PostprocessorDllLoader.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/TrustedLibrary.h"

namespace {

// The cast cannot check the signature: Function must match what the library exports under this
// name. A symbol that comes back null stays null and is caught in BindExports.
template <typename Function>
Function BindExport(void* handle, const char* name)
{
    return reinterpret_cast<Function>(TrustedLibrarySymbol(handle, name));
}

// Tab (9) and space (32) count as blank; a no-break space (160) counts as text.
bool IsBlankOrControl(char16_t c)
{
    return c <= 32;
}

}  // namespace

std::string PostprocessorDllFileName()
{
    const char* configured = std::getenv("VELTROP_POSTPROCESSOR");
    // A variable that is set but empty is treated like one that is not set.
    if (configured && *configured)
        return configured;
    const std::string folder = RunningProgramFolder();
    if (folder.empty())
        return "libvlt_postprocessor.so";  // not absolute: refused when loaded
    // The root folder already ends in a slash; dropping it avoids a name that starts with two.
    return (folder == "/" ? std::string() : folder) + "/libvlt_postprocessor.so";
}

TVLTPostprocessorDll::TVLTPostprocessorDll(const std::string& ADllFileName) : FDllFileName(ADllFileName)
{
    std::string reason;
    FDllHandle = OpenTrustedLibrary(FDllFileName, reason);
    if (!FDllHandle) {
        // The detailed reason goes to the debug output and into Reason(); the message names only
        // the file.
        DebugOutput("Postprocessor DLL refused: " + reason);
        throw EVLTPostprocessorDll("Cannot load postprocessor DLL: " + FDllFileName, reason);
    }
    // The destructor does not run for an object whose constructor throws, so the library has to be
    // released here before the exception travels on.
    try {
        BindExports();
    } catch (...) {
        CloseTrustedLibrary(FDllHandle);
        FDllHandle = nullptr;
        throw;
    }
}

// Taking the handle out of the source leaves one owner, so the library is closed once. The source
// keeps its copies of the function pointers, but its null handle makes CheckLoaded stop every call
// through them.
TVLTPostprocessorDll::TVLTPostprocessorDll(TVLTPostprocessorDll&& other) noexcept
    : FDllHandle(std::exchange(other.FDllHandle, nullptr)),
      FDllFileName(other.FDllFileName),
      FSetParameters(other.FSetParameters),
      FSetToolpathCollection(other.FSetToolpathCollection),
      FProcessToolpaths(other.FProcessToolpaths),
      FExportGCodeToFile(other.FExportGCodeToFile),
      FClearDllData(other.FClearDllData),
      FSetPostTemplates(other.FSetPostTemplates)
{
}

// Once the library is closed, its function pointers and any handle obtained from DllHandle() are
// no longer valid.
TVLTPostprocessorDll::~TVLTPostprocessorDll()
{
    if (FDllHandle) {
        CloseTrustedLibrary(FDllHandle);
        FDllHandle = nullptr;
    }
}

void TVLTPostprocessorDll::BindExports()
{
    CheckLoaded();
    FSetParameters = BindExport<TPPDLL_SetParameters>(FDllHandle, "PPDLL_SetParameters");
    FSetToolpathCollection = BindExport<TPPDLL_SetToolpathCollection>(FDllHandle, "PPDLL_SetToolpathCollection");
    FProcessToolpaths = BindExport<TPPDLL_ProcessToolpaths>(FDllHandle, "PPDLL_ProcessToolpaths");
    FExportGCodeToFile = BindExport<TPPDLL_ExportGCodeToFile>(FDllHandle, "PPDLL_ExportGCodeToFile");
    FClearDllData = BindExport<TPPDLL_ClearDllData>(FDllHandle, "PPDLL_ClearDllData");
    FSetPostTemplates = BindExport<TPPDLL_SetPostTemplates>(FDllHandle, "PPDLL_SetPostTemplates");

    // The six pointers have different types, so each is reduced to a bool that one loop can test.
    // The order of the table decides which name is reported: if ProcessToolpaths and ClearDllData
    // are both missing, the message names PPDLL_ProcessToolpaths.
    const std::pair<bool, const char*> bound[] = {
        {FSetParameters != nullptr, "PPDLL_SetParameters"},
        {FSetToolpathCollection != nullptr, "PPDLL_SetToolpathCollection"},
        {FProcessToolpaths != nullptr, "PPDLL_ProcessToolpaths"},
        {FExportGCodeToFile != nullptr, "PPDLL_ExportGCodeToFile"},
        {FClearDllData != nullptr, "PPDLL_ClearDllData"},
        {FSetPostTemplates != nullptr, "PPDLL_SetPostTemplates"},
    };
    for (const auto& [found, name] : bound)
        if (!found)
            throw EVLTPostprocessorDll(std::string("DLL missing export: ") + name);
}

// The handle answers for all the function pointers as well: the constructor lets no object exist
// with a handle and an unbound export.
void TVLTPostprocessorDll::CheckLoaded() const
{
    if (!FDllHandle)
        throw EVLTPostprocessorDll("Postprocessor DLL is not loaded.");
}

void TVLTPostprocessorDll::ClearDllData()
{
    CheckLoaded();
    if (!FClearDllData())
        throw EVLTPostprocessorDll("PPDLL_ClearDllData failed.");
}

void TVLTPostprocessorDll::SetParameters(const TNestDllSettings& ASettings)
{
    CheckLoaded();
    // The plug-in receives the address of the caller's record, not a copy made here.
    if (!FSetParameters(&ASettings))
        throw EVLTPostprocessorDll("PPDLL_SetParameters failed.");
}

void TVLTPostprocessorDll::SetPostTemplates(const TNestDllPostTemplates& ATemplates)
{
    CheckLoaded();
    if (!FSetPostTemplates(&ATemplates))
        throw EVLTPostprocessorDll("PPDLL_SetPostTemplates failed.");
}

void TVLTPostprocessorDll::SetToolpathCollection(const TNestDllToolpathInfo* AToolpaths, int32_t AToolpathCount,
                                                 const TNestDllPoint* APoints, int32_t APointCount)
{
    CheckLoaded();
    if (!AToolpaths)
        throw EVLTPostprocessorDll("Toolpath collection pointer is nil.");
    // The count is signed, so this refuses negative values as well as zero.
    if (AToolpathCount <= 0)
        throw EVLTPostprocessorDll("Toolpath count must be greater than zero.");
    if (!APoints)
        throw EVLTPostprocessorDll("Point collection pointer is nil.");
    if (APointCount <= 0)
        throw EVLTPostprocessorDll("Point count must be greater than zero.");
    if (!FSetToolpathCollection(AToolpaths, AToolpathCount, APoints, APointCount))
        throw EVLTPostprocessorDll("PPDLL_SetToolpathCollection failed.");
}

void TVLTPostprocessorDll::SetToolpathCollection(const TNestDllToolpathInfoDynArray& AToolpaths,
                                                 const TNestDllPointDynArray& APoints)
{
    // Tested before the pointer form is reached, because data() of an empty array may be null and
    // would raise the message about a nil pointer instead. The loaded check comes last here,
    // inside that form.
    if (AToolpaths.empty())
        throw EVLTPostprocessorDll("Toolpath collection is empty.");
    if (APoints.empty())
        throw EVLTPostprocessorDll("Point collection is empty.");
    // The interface counts in 32-bit Integers: a longer array cannot be handed over whole.
    constexpr size_t limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    // One element above the limit, 2147483648, would turn negative in the cast to int32_t below.
    if (AToolpaths.size() > limit)
        throw EVLTPostprocessorDll("Toolpath count exceeds the plug-in interface.");
    if (APoints.size() > limit)
        throw EVLTPostprocessorDll("Point count exceeds the plug-in interface.");
    SetToolpathCollection(AToolpaths.data(), static_cast<int32_t>(AToolpaths.size()), APoints.data(),
                          static_cast<int32_t>(APoints.size()));
}

void TVLTPostprocessorDll::SetPostTemplatesFromText(const std::u16string& AHeaderText,
                                                    const std::u16string& AStartNewPathText,
                                                    const std::u16string& AMoveHomeText,
                                                    const std::u16string& ANewPartText,
                                                    const std::u16string& AEndPathText,
                                                    const std::u16string& AEndOfProgramText)
{
    TNestDllPostTemplates templates{};
    // c_str() is never null, so an empty text arrives as a pointer to its terminator, not as a
    // null field.
    templates.HeaderText = AHeaderText.c_str();
    templates.StartNewPathText = AStartNewPathText.c_str();
    templates.MoveHomeText = AMoveHomeText.c_str();
    templates.NewPartText = ANewPartText.c_str();
    templates.EndPathText = AEndPathText.c_str();
    templates.EndOfProgramText = AEndOfProgramText.c_str();
    // The record is a local and ends with this method; only the texts it points to live on with
    // the caller.
    SetPostTemplates(templates);
}

void TVLTPostprocessorDll::ExportGCodeToFile(const std::u16string& AFileName, uintptr_t AOwnerWindow)
{
    CheckLoaded();
    // Stays true for an empty name, as the loop then never runs. A tab and a space are refused,
    // while " a.nc" passes at its second character and keeps its leading space.
    bool blank = true;
    for (char16_t c : AFileName)
        if (!IsBlankOrControl(c)) {
            blank = false;
            break;
        }
    if (blank)
        throw EVLTPostprocessorDll("G-code file name is empty.");
    const int32_t result = FExportGCodeToFile(AFileName.c_str(), AOwnerWindow);
    // Here zero means success, the reverse of the other calls, where a zero or false result is the
    // failure.
    if (result != 0)
        throw EVLTPostprocessorDll("PPDLL_ExportGCodeToFile failed. Error code: " + std::to_string(result));
}
