/* The binary interface between Veltrop and its post-processor plug-in
 * (libvlt_postprocessor.so): four packed records and the six functions the plug-in exports.
 *
 * Usable from C (C11) and C++. Every record is packed (no alignment gaps); the offsets are
 * fixed and checked below. The three data records hold no pointers and have the same layout
 * on every platform; the templates record holds six pointers, 48 bytes on x86-64.
 *
 * Conventions:
 * - TNestDllBool is a 4-byte Boolean: 0 is false, the program writes -1 (all bits set) for
 *   true, and any non-zero value reads as true.
 * - Texts are zero-terminated UTF-16 (char16_t); a template text holds its lines, each ended
 *   by CR LF.
 * - Lengths are millimetres, angles degrees.
 * - The owner window passed to PPDLL_ExportGCodeToFile is an opaque handle (uintptr_t) the
 *   plug-in may use as the parent of a window it shows; 0 when there is none.
 * - The settings record, the two arrays and the texts stay valid until
 *   PPDLL_ExportGCodeToFile has returned; the templates record itself only during the call
 *   of PPDLL_SetPostTemplates. The program never reads back what it handed over.
 */
#ifndef VELTROP_POSTPROCESSOR_TYPES_H
#define VELTROP_POSTPROCESSOR_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#ifndef __cplusplus
#include <assert.h>
#include <uchar.h>
#else
#include <vector>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t TNestDllBool;
#define NEST_DLL_TRUE ((TNestDllBool)-1)
#define NEST_DLL_FALSE ((TNestDllBool)0)

#define NEST_DLL_SIGNATURE 0x4E455354u
#define NEST_DLL_VERSION 2u
#define NEST_DLL_SETTINGS_SIZE 452u

#pragma pack(push, 1)

/* The export settings, handed over by pointer. Fields the program does not fill are 0. */
typedef struct TNestDllSettings {
    uint32_t Signature; /* always NEST_DLL_SIGNATURE */
    uint32_t Version;   /* always NEST_DLL_VERSION */
    uint32_t Size;      /* always NEST_DLL_SETTINGS_SIZE */
    int32_t LeadInOutIndex;
    double CuttingLineLength;
    double TorchDiameter;
    double TorchRadius;
    double CutHeight;
    double PierceHeight;
    double PiercingDelay;
    double NozzleCapHeight;
    int32_t FeedRate;
    int32_t MaxFeedRate;
    double MarkHeight;
    double MarkStartDelay;
    int32_t MarkSpeed;
    double TrimOnFlangeEdgeFactor;
    double MinHoleDiameter;
    double HoleDiameter;
    double SlowOnWebRadius;
    double SlowOnHolesPercentage;
    int32_t ProfileType;    /* 0 "I", 1 "U", 2 "B" (tube or pipe), -1 other */
    int32_t ProfileSubType; /* tube kind: 2 rectangular tube, 1 pipe; -1 for profiles */
    int32_t TubeContourMode;
    double ProfileLength;
    double ProfileFullLength;
    double ProfileWidth;
    double ProfileHeight;
    double ProfileHalfHeight;
    double ProfileDiagonalRadius;
    double ThicknessWeb;
    double ThicknessFlange;
    double WebRadius;
    double EdgeRadius;
    double TrimWebAngle;
    double TrimWebRadiusAngle;
    double WebStartCutAngle;
    double PipeTubeThickness;
    double PipeDiameter;
    double PipeInnerRadius;
    double PipeOuterRadius;
    double RectTubeOuterCornerRadius;
    double RectTubeInnerCornerRadius;
    double RectTubeInnerWidth;
    double RectTubeInnerHeight;
    double RectTubeInnerDiagonalRadius;
    double RectTubeInnerRadius;
    double KerfWidth;
    double RadiusStep;
    double SafeDistanceFactor;
    TNestDllBool MirrorNCFile;
    TNestDllBool LinesSegmentation;
    TNestDllBool LeadInOutTangent;
    TNestDllBool GCodeCartesian3DTest;
    TNestDllBool FileTranslator;
    TNestDllBool CreateLeadIn;
    TNestDllBool CreateLeadOut;
    double LeadLength;
    TNestDllBool ChangeCutDirection_O_I;
    TNestDllBool ChangeCutDirection_V_I;
    TNestDllBool ChangeCutDirection_U_I;
    TNestDllBool ChangeHolesCutDirection_O_I;
    TNestDllBool ChangeHolesCutDirection_V_I;
    TNestDllBool ChangeHolesCutDirection_U_I;
    TNestDllBool ChangeCutDirection_O_U;
    TNestDllBool ChangeCutDirection_V_U;
    TNestDllBool ChangeCutDirection_U_U;
    TNestDllBool ChangeHolesCutDirection_O_U;
    TNestDllBool ChangeHolesCutDirection_V_U;
    TNestDllBool ChangeHolesCutDirection_U_U;
    TNestDllBool EnableHeaderExport;
    TNestDllBool FConverted_U_To_L_Profile;
} TNestDllSettings;

/* One tool path; its points are PointCount consecutive entries of the point array from
 * FirstPointIndex on. */
typedef struct TNestDllToolpathInfo {
    int32_t PartIndex;          /* the part's index in the export list */
    int32_t PathIndex;          /* the path's index within its part (paths without points
                                   are left out but keep their number) */
    int32_t ProfileType;        /* as TNestDllSettings.ProfileType */
    int32_t TubeType;           /* 2 rectangular tube, 1 pipe, -1 other */
    int32_t SectionType;        /* face: 1 V, 2 U, 3 O, 0 other */
    int32_t ToolpathType;       /* 1 initial cut, 2 final cut, 3 closed contour, 0 other */
    int32_t ToolpathExactType;  /* the path's exact kind, 0 to 18 */
    int32_t CuttingProcessType; /* 1 marking, 0 cutting */
    double HoleDiameter;        /* hole diameter including the kerf; 0 for other paths */
    int32_t CutOrderNo;
    int32_t CutGroupNo;
    int32_t FirstPointIndex;
    int32_t PointCount;
} TNestDllToolpathInfo;

/* One torch position of a path. */
typedef struct TNestDllPoint {
    double X;
    double Y;
    double Z;
    double A;                     /* rotary angle, degrees */
    int32_t FeedRate;             /* feed rate at this point */
    TNestDllBool IsFlatZeroAngle; /* the angle is within 0.1 degree of zero */
} TNestDllPoint;

/* The six G-code template texts. */
typedef struct TNestDllPostTemplates {
    const char16_t* HeaderText;
    const char16_t* StartNewPathText;
    const char16_t* MoveHomeText;
    const char16_t* NewPartText;
    const char16_t* EndPathText;
    const char16_t* EndOfProgramText;
} TNestDllPostTemplates;

#pragma pack(pop)

/* The plug-in's exports. A false TNestDllBool result means failure. */
typedef TNestDllBool (*TPPDLL_ClearDllData)(void);
typedef TNestDllBool (*TPPDLL_SetParameters)(const TNestDllSettings* ASettings);
typedef TNestDllBool (*TPPDLL_SetToolpathCollection)(const TNestDllToolpathInfo* AToolpaths,
                                                     int32_t AToolpathCount,
                                                     const TNestDllPoint* APoints,
                                                     int32_t APointCount);
typedef TNestDllBool (*TPPDLL_SetPostTemplates)(const TNestDllPostTemplates* ATemplates);
/* 0: the plug-in has written the file; any other value is the plug-in's error code. */
typedef int32_t (*TPPDLL_ExportGCodeToFile)(const char16_t* FileName, uintptr_t AOwnerWindow);
/* Must be exported (a library without it is refused); the program never calls it. */
typedef int32_t (*TPPDLL_ProcessToolpaths)(void);

/* A plug-in written in C or C++ defines VLT_POSTPROCESSOR_PLUGIN before including this
 * header: its exports are then declared here, with the types above and default visibility. */
#ifdef VLT_POSTPROCESSOR_PLUGIN
#define PPDLL_EXPORT __attribute__((visibility("default")))
PPDLL_EXPORT TNestDllBool PPDLL_ClearDllData(void);
PPDLL_EXPORT TNestDllBool PPDLL_SetParameters(const TNestDllSettings* ASettings);
PPDLL_EXPORT TNestDllBool PPDLL_SetToolpathCollection(const TNestDllToolpathInfo* AToolpaths,
                                                      int32_t AToolpathCount,
                                                      const TNestDllPoint* APoints,
                                                      int32_t APointCount);
PPDLL_EXPORT TNestDllBool PPDLL_SetPostTemplates(const TNestDllPostTemplates* ATemplates);
PPDLL_EXPORT int32_t PPDLL_ExportGCodeToFile(const char16_t* FileName, uintptr_t AOwnerWindow);
PPDLL_EXPORT int32_t PPDLL_ProcessToolpaths(void);
#endif

/* All 452 bytes zero, then the signature, version and size. */
static inline void InitNestDllSettings(TNestDllSettings* ASettings)
{
    memset(ASettings, 0, sizeof *ASettings);
    ASettings->Signature = NEST_DLL_SIGNATURE;
    ASettings->Version = NEST_DLL_VERSION;
    ASettings->Size = NEST_DLL_SETTINGS_SIZE;
}

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The layout is the interface: any change here breaks every plug-in. */
#define NEST_DLL_CHECK_OFFSET(record, field, offset) \
    static_assert(offsetof(record, field) == (offset), #record "." #field " at " #offset)

static_assert(sizeof(TNestDllBool) == 4, "TNestDllBool is 4 bytes");
static_assert(sizeof(double) == 8, "Double is 8 bytes");
static_assert(sizeof(TNestDllSettings) == NEST_DLL_SETTINGS_SIZE, "TNestDllSettings is 452 bytes");
static_assert(sizeof(TNestDllToolpathInfo) == 56, "TNestDllToolpathInfo is 56 bytes");
static_assert(sizeof(TNestDllPoint) == 40, "TNestDllPoint is 40 bytes");
static_assert(sizeof(TNestDllPostTemplates) == 6 * sizeof(void*), "six packed pointers");
#if defined(__x86_64__)
static_assert(sizeof(TNestDllPostTemplates) == 48, "TNestDllPostTemplates is 48 bytes on x86-64");
#endif

NEST_DLL_CHECK_OFFSET(TNestDllSettings, Signature, 0);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, Version, 4);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, Size, 8);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, LeadInOutIndex, 12);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, CuttingLineLength, 16);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TorchDiameter, 24);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TorchRadius, 32);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, CutHeight, 40);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PierceHeight, 48);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PiercingDelay, 56);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, NozzleCapHeight, 64);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, FeedRate, 72);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MaxFeedRate, 76);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MarkHeight, 80);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MarkStartDelay, 88);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MarkSpeed, 96);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TrimOnFlangeEdgeFactor, 100);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MinHoleDiameter, 108);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, HoleDiameter, 116);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, SlowOnWebRadius, 124);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, SlowOnHolesPercentage, 132);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileType, 140);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileSubType, 144);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TubeContourMode, 148);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileLength, 152);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileFullLength, 160);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileWidth, 168);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileHeight, 176);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileHalfHeight, 184);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ProfileDiagonalRadius, 192);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ThicknessWeb, 200);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ThicknessFlange, 208);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, WebRadius, 216);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, EdgeRadius, 224);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TrimWebAngle, 232);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, TrimWebRadiusAngle, 240);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, WebStartCutAngle, 248);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PipeTubeThickness, 256);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PipeDiameter, 264);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PipeInnerRadius, 272);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, PipeOuterRadius, 280);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeOuterCornerRadius, 288);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeInnerCornerRadius, 296);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeInnerWidth, 304);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeInnerHeight, 312);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeInnerDiagonalRadius, 320);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RectTubeInnerRadius, 328);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, KerfWidth, 336);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, RadiusStep, 344);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, SafeDistanceFactor, 352);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, MirrorNCFile, 360);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, LinesSegmentation, 364);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, LeadInOutTangent, 368);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, GCodeCartesian3DTest, 372);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, FileTranslator, 376);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, CreateLeadIn, 380);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, CreateLeadOut, 384);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, LeadLength, 388);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_O_I, 396);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_V_I, 400);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_U_I, 404);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_O_I, 408);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_V_I, 412);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_U_I, 416);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_O_U, 420);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_V_U, 424);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeCutDirection_U_U, 428);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_O_U, 432);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_V_U, 436);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, ChangeHolesCutDirection_U_U, 440);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, EnableHeaderExport, 444);
NEST_DLL_CHECK_OFFSET(TNestDllSettings, FConverted_U_To_L_Profile, 448);

NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, PartIndex, 0);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, PathIndex, 4);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, ProfileType, 8);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, TubeType, 12);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, SectionType, 16);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, ToolpathType, 20);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, ToolpathExactType, 24);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, CuttingProcessType, 28);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, HoleDiameter, 32);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, CutOrderNo, 40);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, CutGroupNo, 44);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, FirstPointIndex, 48);
NEST_DLL_CHECK_OFFSET(TNestDllToolpathInfo, PointCount, 52);

NEST_DLL_CHECK_OFFSET(TNestDllPoint, X, 0);
NEST_DLL_CHECK_OFFSET(TNestDllPoint, Y, 8);
NEST_DLL_CHECK_OFFSET(TNestDllPoint, Z, 16);
NEST_DLL_CHECK_OFFSET(TNestDllPoint, A, 24);
NEST_DLL_CHECK_OFFSET(TNestDllPoint, FeedRate, 32);
NEST_DLL_CHECK_OFFSET(TNestDllPoint, IsFlatZeroAngle, 36);

NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, HeaderText, 0 * sizeof(void*));
NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, StartNewPathText, 1 * sizeof(void*));
NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, MoveHomeText, 2 * sizeof(void*));
NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, NewPartText, 3 * sizeof(void*));
NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, EndPathText, 4 * sizeof(void*));
NEST_DLL_CHECK_OFFSET(TNestDllPostTemplates, EndOfProgramText, 5 * sizeof(void*));

#undef NEST_DLL_CHECK_OFFSET

#ifdef __cplusplus
/* The program's growable arrays of the two records, owned by the hand-off; the plug-in
 * receives the address of the first element and the element count. */
using TNestDllToolpathInfoDynArray = std::vector<TNestDllToolpathInfo>;
using TNestDllPointDynArray = std::vector<TNestDllPoint>;

inline void InitNestDllSettings(TNestDllSettings& ASettings)
{
    InitNestDllSettings(&ASettings);
}
#endif

#endif /* VELTROP_POSTPROCESSOR_TYPES_H */
