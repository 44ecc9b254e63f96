// The main function of every GUI test program: one QApplication around the GoogleTest run.
//
// A test that makes an OpenGL context loads Mesa's GL driver (a top-level window holding an
// OpenGL view is enough, shown or not), and the sanitizer run must preload that driver for
// it: an unloaded driver's allocations cannot be named. CTest gives the tests declared with
// the GL flag of vlt_add_test the environment variable VLT_GL_LABEL=1. After every test this
// main looks whether a GL driver has been loaded; a program without the label that loaded
// one fails, naming the test and the missing label, so a new GL test cannot slip past the
// preloading run.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <string>

namespace {

bool GlLabelled()
{
    const char* v = std::getenv("VLT_GL_LABEL");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// True when a DRI driver (".../dri/NAME_dri.so") is among the loaded objects.
bool GlDriverLoaded()
{
    int found = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const char* name = info->dlpi_name;
            const size_t n = name ? std::strlen(name) : 0;
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0 && std::strstr(name, "/dri/") != nullptr) {
                *static_cast<int*>(data) = 1;
                return 1;
            }
            return 0;
        },
        &found);
    return found != 0;
}

class TGlLabelCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (failedTest_.empty() && GlDriverLoaded())
            failedTest_ = std::string(test.test_suite_name()) + "." + test.name();
    }
    // 0, or 1 with the message printed when a GL driver was loaded without the label.
    int Verdict() const
    {
        if (failedTest_.empty())
            return 0;
        std::fprintf(stderr,
                     "\n%s made an OpenGL context (the GL driver is loaded) but this program is not declared "
                     "a GL test: give its vlt_add_test the GL flag (CTest label \"gl\"), so that the sanitizer "
                     "run preloads the GL driver for it.\n",
                     failedTest_.c_str());
        return 1;
    }

private:
    std::string failedTest_;
};

} // namespace

int main(int argc, char** argv)
{
    // The libraries preloaded into a GL test (the sanitizer runtime, the GL driver) are this
    // program's: the programs it starts (Python's DXF checks) run without them.
    if (GlLabelled())
        ::unsetenv("LD_PRELOAD");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TGlLabelCheck* check = nullptr;
    if (!GlLabelled()) {
        check = new TGlLabelCheck;
        ::testing::UnitTest::GetInstance()->listeners().Append(check);   // owned by GoogleTest
    }
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : (check ? check->Verdict() : 0);
}
