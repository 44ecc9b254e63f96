#pragma once
// The loaded post-processor plug-in: one instance per G-code export, created after the data
// is prepared, used for the fixed call sequence of the hand-off and destroyed at its end.
// GUI thread only; at most one instance at a time.
//
// Every failure, of the loader or of a plug-in call, is raised as EVLTPostprocessorDll with
// the message the export command shows. The loader shows nothing itself.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "simulation/gcode/PostprocessorTypes.h"

class EVLTPostprocessorDll : public std::runtime_error {
public:
    explicit EVLTPostprocessorDll(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason))
    {
    }
    // Why a library was refused or did not load (file, folder or loader error); "" for the
    // other failures. The message itself names only the file.
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// The plug-in file an export loads: the absolute path in the environment variable
// VELTROP_POSTPROCESSOR when it is set and not empty (a relative one is refused when
// loaded), else "libvlt_postprocessor.so" in the running program's own folder. The library
// search path and the working folder are never used.
std::string PostprocessorDllFileName();

class TVLTPostprocessorDll {
public:
    // Loads the library `ADllFileName` and binds its six exports. Raises
    // "Cannot load postprocessor DLL: <file>" when the name is not absolute, the file or its
    // folder could have been changed by another user (TrustedLibrary.h) or the library does
    // not load, and "DLL missing export: <name>" for the first missing export in the order
    // SetParameters, SetToolpathCollection, ProcessToolpaths, ExportGCodeToFile,
    // ClearDllData, SetPostTemplates; the library is released before either is raised.
    explicit TVLTPostprocessorDll(const std::string& ADllFileName);
    // Releases the library.
    virtual ~TVLTPostprocessorDll();

    TVLTPostprocessorDll(const TVLTPostprocessorDll&) = delete;
    TVLTPostprocessorDll& operator=(const TVLTPostprocessorDll&) = delete;
    // A moved-from instance holds no library: its calls raise "Postprocessor DLL is not
    // loaded.".
    TVLTPostprocessorDll(TVLTPostprocessorDll&& other) noexcept;
    TVLTPostprocessorDll& operator=(TVLTPostprocessorDll&&) = delete;

    const std::string& DllFileName() const { return FDllFileName; }
    void* DllHandle() const { return FDllHandle; }

    // Each calls the export of the same name; a false result raises
    // "PPDLL_<name> failed.".
    void ClearDllData();
    void SetParameters(const TNestDllSettings& ASettings);
    void SetPostTemplates(const TNestDllPostTemplates& ATemplates);

    // Checks, in this order: pointers not null, counts above zero; then the call.
    void SetToolpathCollection(const TNestDllToolpathInfo* AToolpaths, int32_t AToolpathCount,
                               const TNestDllPoint* APoints, int32_t APointCount);
    // Refuses empty arrays ("Toolpath collection is empty.", "Point collection is empty.")
    // and arrays longer than an Integer counts, then calls the pointer form.
    void SetToolpathCollection(const TNestDllToolpathInfoDynArray& AToolpaths,
                               const TNestDllPointDynArray& APoints);

    // Points a templates record at the six texts (not copied: the caller keeps them alive
    // until ExportGCodeToFile has returned) and calls SetPostTemplates.
    void SetPostTemplatesFromText(const std::u16string& AHeaderText,
                                  const std::u16string& AStartNewPathText,
                                  const std::u16string& AMoveHomeText,
                                  const std::u16string& ANewPartText,
                                  const std::u16string& AEndPathText,
                                  const std::u16string& AEndOfProgramText);

    // Refuses a name that is empty once characters of code 32 or below are trimmed from both
    // ends ("G-code file name is empty."); otherwise hands the name over untrimmed. A
    // non-zero result raises "PPDLL_ExportGCodeToFile failed. Error code: <result>".
    void ExportGCodeToFile(const std::u16string& AFileName, uintptr_t AOwnerWindow);

    // Raises "Postprocessor DLL is not loaded." when no library is held.
    void CheckLoaded() const;

private:
    void BindExports();

    void* FDllHandle = nullptr;
    std::string FDllFileName;
    TPPDLL_SetParameters FSetParameters = nullptr;
    TPPDLL_SetToolpathCollection FSetToolpathCollection = nullptr;
    TPPDLL_ProcessToolpaths FProcessToolpaths = nullptr;
    TPPDLL_ExportGCodeToFile FExportGCodeToFile = nullptr;
    TPPDLL_ClearDllData FClearDllData = nullptr;
    TPPDLL_SetPostTemplates FSetPostTemplates = nullptr;
};
