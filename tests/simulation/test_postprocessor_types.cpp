// The plug-in interface's records: the same layout from C and C++, and a fresh settings
// record as the plug-ins expect it.
#include <gtest/gtest.h>

#include <cstring>

#include "simulation/gcode/PostprocessorTypes.h"

extern "C" {
// These functions are compiled as C, so each result is what the C compiler makes of the shared
// header.
size_t VltCSettingsSize(void);
size_t VltCToolpathInfoSize(void);
size_t VltCPointSize(void);
size_t VltCTemplatesSize(void);
size_t VltCFeedRateOffset(void);
size_t VltCConvertedOffset(void);
void VltCInitSettings(TNestDllSettings* s);
}

TEST(PostprocessorTypes, CAndCppAgreeOnTheLayout)
{
    // The literal sizes pin the binary layout: a change made alike in C and C++ would still fail
    // here.
    EXPECT_EQ(VltCSettingsSize(), 452u);
    EXPECT_EQ(VltCToolpathInfoSize(), 56u);
    EXPECT_EQ(VltCPointSize(), 40u);
    EXPECT_EQ(VltCTemplatesSize(), sizeof(TNestDllPostTemplates));
    EXPECT_EQ(VltCFeedRateOffset(), offsetof(TNestDllPoint, FeedRate));
    EXPECT_EQ(VltCConvertedOffset(), 448u);
}

TEST(PostprocessorTypes, FreshSettingsHoldOnlySignatureVersionAndSize)
{
    for (int fromC = 0; fromC < 2; ++fromC) {
        SCOPED_TRACE(fromC ? "C" : "C++");
        TNestDllSettings s;
        // Filling with a non-zero pattern exposes bytes that the initializer leaves untouched.
        std::memset(&s, 0xA5, sizeof s);
        if (fromC)
            VltCInitSettings(&s);
        else
            InitNestDllSettings(s);
        EXPECT_EQ(s.Signature, 0x4E455354u);
        EXPECT_EQ(s.Version, 2u);
        EXPECT_EQ(s.Size, 452u);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
        // The first 12 bytes hold the three fields checked above; bytes 12 to 451 must be zero,
        // padding included.
        for (size_t i = 12; i < sizeof s; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
}
