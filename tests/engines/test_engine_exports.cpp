// Each engine library loaded with dlopen: its dynamic symbol table holds exactly its
// interface, and the exports answer an empty run with 0.
#include "engines/core/EngineRun.h"
#include "model/NestingSession.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

struct LibraryCase {
    // Selects the library file and is also the suffix of its exported names.
    int number;
    // True for the libraries that export the three cooperative functions as well.
    bool cooperative;
};

std::string LibraryPath(int n) { return std::string(VLT_BIN_DIR) + "/libvlt" + std::to_string(n) + ".so"; }

// Asks the nm tool, which must be on the path. If the command cannot be started the set stays
// empty, and the comparison with the expected names then fails instead of passing unnoticed.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    // The deleter closes the pipe on each way out of the function, the early return included.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // A line of nm reads address, type, name, so the text after the last space is the symbol.
        const size_t space = s.rfind(' ');
        if (space != std::string::npos && space + 1 < s.size())
            names.insert(s.substr(space + 1));
    }
    return names;
}

std::set<std::string> ExpectedExports(const LibraryCase& c)
{
    const std::string n = std::to_string(c.number);
    std::set<std::string> names{"VLTDLL_SetParameters_" + n, "VLTDLL_AutomaticNestingFunction_" + n};
    if (c.cooperative) {
        names.insert("VLTDLL_PrepareCooperativeSession_" + n);
        names.insert("VLTDLL_CancelCooperativeSession_" + n);
        names.insert("VLTDLL_GetExpectedMinimumUtilization_" + n);
    }
    return names;
}

class EngineExportsTest : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(EngineExportsTest, ExportsExactlyItsInterface)
{
    // Whole sets are compared, so an internal symbol that leaks out fails the test just as a
    // missing export does.
    EXPECT_EQ(DefinedDynamicSymbols(LibraryPath(GetParam().number)), ExpectedExports(GetParam()));
}

TEST_P(EngineExportsTest, LoadsAndAnswersAnEmptyRun)
{
    const LibraryCase& c = GetParam();
    // RTLD_NOW resolves all functions while loading, so an unresolved one fails here and not at
    // some later call. RTLD_LOCAL keeps this library's names from serving libraries loaded after
    // it.
    void* lib = dlopen(LibraryPath(c.number).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const std::string n = std::to_string(c.number);
    for (const std::string& name : ExpectedExports(c))
        EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;

    using TSetParameters = void (*)(TNestingSession*, const TockePatternsLayouts&, const TockePatternsLayouts&);
    // dlsym returns an untyped address, so nothing checks this signature against the library; it
    // has to be changed together with the export.
    auto setParameters = reinterpret_cast<TSetParameters>(dlsym(lib, ("VLTDLL_SetParameters_" + n).c_str()));
    ASSERT_NE(setParameters, nullptr);
    TNestingSession session;
    setParameters(&session, {}, {});
    PartsContoursList parts, kerf;
    void* run = dlsym(lib, ("VLTDLL_AutomaticNestingFunction_" + n).c_str());
    ASSERT_NE(run, nullptr);
    // Engines 2 and 3 return an int32_t, the others a long double. The two come back in different
    // registers on common platforms, so calling through the wrong type would read a meaningless
    // result.
    if (c.number == 2 || c.number == 3) {
        using TRun = int32_t (*)(PartsContoursList&, PartsContoursList&, const TEngineWorker&);
        EXPECT_EQ(reinterpret_cast<TRun>(run)(parts, kerf, TEngineWorker{}), 0);
    } else {
        using TRun = long double (*)(PartsContoursList&, PartsContoursList&, const TEngineWorker&);
        EXPECT_EQ(reinterpret_cast<TRun>(run)(parts, kerf, TEngineWorker{}), 0.0L);
    }
    // The functions run in the order prepare, query, cancel. With two workers announced but
    // nothing nested, the expected minimum is still 0, and the session is cancelled before the
    // library is unloaded.
    if (c.cooperative) {
        using TPrepare = void (*)(int32_t);
        using TCancel = void (*)();
        using TExpected = double (*)();
        reinterpret_cast<TPrepare>(dlsym(lib, ("VLTDLL_PrepareCooperativeSession_" + n).c_str()))(2);
        EXPECT_EQ(reinterpret_cast<TExpected>(dlsym(lib, ("VLTDLL_GetExpectedMinimumUtilization_" + n).c_str()))(),
                  0.0);
        reinterpret_cast<TCancel>(dlsym(lib, ("VLTDLL_CancelCooperativeSession_" + n).c_str()))();
    }
    // The function pointers taken above are invalid from here on.
    dlclose(lib);
}

// Only libraries 4 and 5 carry the cooperative exports; for 1 to 3 their presence would be an
// error.
INSTANTIATE_TEST_SUITE_P(Libraries, EngineExportsTest,
                         ::testing::Values(LibraryCase{1, false}, LibraryCase{2, false}, LibraryCase{3, false},
                                           LibraryCase{4, true}, LibraryCase{5, true}),
                         [](const auto& info) { return "vlt" + std::to_string(info.param.number); });

} // namespace
