/* The reference post-processor plug-in (libvlt_postprocessor.so), written to the plug-in
 * interface of simulation/gcode/PostprocessorTypes.h so that the G-code export is tested end
 * to end. It copies everything it receives, and PPDLL_ExportGCodeToFile writes two files.
 *
 * 1. The G-code file, UTF-8, every line ended by CR LF:
 *    - the header template as received, then "G17 G21 G90 G94" (XY plane, millimetres,
 *      absolute positions, feed per minute);
 *    - for every tool path, in the order received: the new-part template before the first
 *      path of each part (a PartIndex other than the previous path's); a marking path
 *      (CuttingProcessType 1) is then left out with the line
 *      "(Part p path q: marking left out, no marking template)": the templates are those of
 *      the cutting torch and the interface holds no marking template, so a mark is never cut
 *      through the part. A cutting path gets "(Part p path q)",
 *      "G0" to the path's first point (torch off), the start-path template (torch on, pierce),
 *      then one feed move to each further point: "G1" with F, or "G2"/"G3" (clockwise/counter-clockwise seen from +Z,
 *      centre as I J from the arc's start) for a run of at least three points on one circle
 *      at one Z, one A and one feed, swept less than a full turn; then the end-path template;
 *    - the move-home template, then the end-of-program template.
 *    Every motion line names X, Y, Z and A ("%.4f"). The feed F of a move is the FeedRate of
 *    the point it ends at; when that is 0 or less, the settings' FeedRate; when that is 0 or
 *    less too, 1000. Templates are expected to hold no feed moves of their own.
 *
 * 2. Only when the environment variable VELTROP_POSTPROCESSOR_TRACE is set to a value other
 *    than "0" (a debugging aid: the record is large, and a user's program folder is no place
 *    for it otherwise): "<G-code file>.abi.txt", every field received, one "name=value" a
 *    line ending in LF:
 *      Calls=<the exports called since the last PPDLL_ClearDllData, blank-separated, without
 *             the "PPDLL_" prefix, ending with ExportGCodeToFile>
 *      FileName=<the file name received>
 *      OwnerWindow=<the owner window handle, decimal>
 *      Settings.<field>=<value>           all 72 fields of TNestDllSettings, in record order
 *      ToolpathCount=<n>
 *      Toolpath[<i>].<field>=<value>      the 13 fields of each TNestDllToolpathInfo
 *      PointCount=<m>
 *      Point[<i>].<field>=<value>         the 6 fields of each TNestDllPoint
 *      Templates.<field>=<text>           the six texts, in record order
 *    Integers (Booleans too, as the raw 32-bit value: -1 for true as the program writes it)
 *    are decimal; Doubles are "%.17g" (they read back exactly); texts are UTF-8 with "\\",
 *    CR, LF and TAB written as \\, \r, \n, \t and other control characters as \xHH.
 *    Numbers never depend on the host program's locale.
 *
 * Results: a BOOL export returns false for a null record, a settings record whose signature,
 * version or size is not the interface's, non-positive counts, or a path whose points lie
 * outside the point array. PPDLL_ExportGCodeToFile returns 1 for a missing or unconvertible
 * (bad UTF-16) file name, 2 before parameters, 3 before a tool-path collection, 4 before
 * templates, 5 when the G-code file cannot be written, 6 when the .abi.txt file (asked for)
 * cannot.
 *
 * Compile-time switches build the broken plug-ins of the loader tests:
 *   VLT_PP_WITHOUT_PROCESS_TOOLPATHS  no PPDLL_ProcessToolpaths
 *   VLT_PP_WITHOUT_SEVERAL            no PPDLL_SetToolpathCollection, PPDLL_ClearDllData and
 *                                     PPDLL_SetPostTemplates (the loader names the first)
 *   VLT_PP_FAILING                    every BOOL export returns false and
 *                                     PPDLL_ExportGCodeToFile returns -5
 */
#define _POSIX_C_SOURCE 200809L
#define VLT_POSTPROCESSOR_PLUGIN
#include "simulation/gcode/PostprocessorTypes.h"

#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TEMPLATE_COUNT 6

static TNestDllSettings g_settings;
static int g_haveSettings;
static TNestDllToolpathInfo* g_paths;
static int32_t g_pathCount;
static TNestDllPoint* g_points;
static int32_t g_pointCount;
static char* g_templates[TEMPLATE_COUNT];
static int g_haveTemplates;
static char g_calls[256];

static const char* const kTemplateNames[TEMPLATE_COUNT] = {
    "HeaderText", "StartNewPathText", "MoveHomeText", "NewPartText", "EndPathText", "EndOfProgramText",
};

static void NoteCall(const char* name)
{
    size_t used = strlen(g_calls);
    if (used + strlen(name) + 2 < sizeof g_calls)
        snprintf(g_calls + used, sizeof g_calls - used, "%s%s", used ? " " : "", name);
}

__attribute__((unused)) static void ClearAll(void)
{
    free(g_paths);
    free(g_points);
    g_paths = NULL;
    g_points = NULL;
    g_pathCount = g_pointCount = 0;
    for (int i = 0; i < TEMPLATE_COUNT; ++i) {
        free(g_templates[i]);
        g_templates[i] = NULL;
    }
    memset(&g_settings, 0, sizeof g_settings);
    g_haveSettings = g_haveTemplates = 0;
    g_calls[0] = '\0';
}

/* A host may unload the plug-in without a last ClearDllData (the loader does after a failed
   call): what the plug-in still holds is freed with it, not left to the host's process. */
__attribute__((destructor)) static void ReleaseOnUnload(void) { ClearAll(); }

/* UTF-8 copy of a zero-terminated UTF-16 text (malloc'd; NULL text gives ""). A lone
 * surrogate gives NULL when `strict`, else U+FFFD. */
static char* Utf16ToUtf8(const char16_t* text, int strict)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    char* out = malloc(length * 3 + 1);
    if (!out)
        return NULL;
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t)(text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (strict) {
                free(out);
                return NULL;
            }
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out[n++] = (char)c;
        } else if (c < 0x800) {
            out[n++] = (char)(0xC0 | (c >> 6));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[n++] = (char)(0xE0 | (c >> 12));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else {
            /* Four bytes from a surrogate pair, which took six of the reserved bytes. */
            out[n++] = (char)(0xF0 | (c >> 18));
            out[n++] = (char)(0x80 | ((c >> 12) & 0x3F));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    out[n] = '\0';
    return out;
}

#ifdef VLT_PP_FAILING
#define PP_RESULT(ok) ((void)(ok), NEST_DLL_FALSE)
#else
#define PP_RESULT(ok) ((ok) ? NEST_DLL_TRUE : NEST_DLL_FALSE)
#endif

#ifndef VLT_PP_WITHOUT_SEVERAL
TNestDllBool PPDLL_ClearDllData(void)
{
    ClearAll();
    NoteCall("ClearDllData");
    return PP_RESULT(1);
}
#endif

TNestDllBool PPDLL_SetParameters(const TNestDllSettings* ASettings)
{
    NoteCall("SetParameters");
    if (!ASettings || ASettings->Signature != NEST_DLL_SIGNATURE || ASettings->Version != NEST_DLL_VERSION ||
        ASettings->Size != NEST_DLL_SETTINGS_SIZE)
        return NEST_DLL_FALSE;
    g_settings = *ASettings;
    g_haveSettings = 1;
    return PP_RESULT(1);
}

#ifndef VLT_PP_WITHOUT_SEVERAL
TNestDllBool PPDLL_SetToolpathCollection(const TNestDllToolpathInfo* AToolpaths, int32_t AToolpathCount,
                                         const TNestDllPoint* APoints, int32_t APointCount)
{
    NoteCall("SetToolpathCollection");
    if (!AToolpaths || !APoints || AToolpathCount <= 0 || APointCount <= 0)
        return NEST_DLL_FALSE;
    for (int32_t i = 0; i < AToolpathCount; ++i) {
        const int64_t first = AToolpaths[i].FirstPointIndex;
        const int64_t count = AToolpaths[i].PointCount;
        if (first < 0 || count <= 0 || first + count > APointCount)
            return NEST_DLL_FALSE;
    }
    TNestDllToolpathInfo* paths = malloc((size_t)AToolpathCount * sizeof *paths);
    TNestDllPoint* points = malloc((size_t)APointCount * sizeof *points);
    if (!paths || !points) {
        free(paths);
        free(points);
        return NEST_DLL_FALSE;
    }
    memcpy(paths, AToolpaths, (size_t)AToolpathCount * sizeof *paths);
    memcpy(points, APoints, (size_t)APointCount * sizeof *points);
    free(g_paths);
    free(g_points);
    g_paths = paths;
    g_points = points;
    g_pathCount = AToolpathCount;
    g_pointCount = APointCount;
    return PP_RESULT(1);
}

TNestDllBool PPDLL_SetPostTemplates(const TNestDllPostTemplates* ATemplates)
{
    NoteCall("SetPostTemplates");
    if (!ATemplates)
        return NEST_DLL_FALSE;
    const char16_t* texts[TEMPLATE_COUNT] = {
        ATemplates->HeaderText,  ATemplates->StartNewPathText, ATemplates->MoveHomeText,
        ATemplates->NewPartText, ATemplates->EndPathText,      ATemplates->EndOfProgramText,
    };
    char* copies[TEMPLATE_COUNT];
    for (int i = 0; i < TEMPLATE_COUNT; ++i) {
        copies[i] = Utf16ToUtf8(texts[i], 0);
        if (!copies[i]) {
            for (int j = 0; j < i; ++j)
                free(copies[j]);
            return NEST_DLL_FALSE;
        }
    }
    for (int i = 0; i < TEMPLATE_COUNT; ++i) {
        free(g_templates[i]);
        g_templates[i] = copies[i];
    }
    g_haveTemplates = 1;
    return PP_RESULT(1);
}
#endif

#ifndef VLT_PP_WITHOUT_PROCESS_TOOLPATHS
int32_t PPDLL_ProcessToolpaths(void)
{
    return 0;
}
#endif

/* ---- G-code ---------------------------------------------------------------------------- */

static int32_t FeedOf(const TNestDllPoint* p)
{
    if (p->FeedRate > 0)
        return p->FeedRate;
    if (g_settings.FeedRate > 0)
        return g_settings.FeedRate;
    return 1000;
}

/* Centre of the circle through three points in XY; 0 when they are (nearly) collinear. */
static int CircleThrough(const TNestDllPoint* a, const TNestDllPoint* b, const TNestDllPoint* c, double* cx,
                         double* cy)
{
    const double bx = b->X - a->X, by = b->Y - a->Y;
    const double qx = c->X - a->X, qy = c->Y - a->Y;
    const double d = 2.0 * (bx * qy - by * qx);
    const double scale = (bx * bx + by * by) * (qx * qx + qy * qy);
    if (scale <= 0 || d * d <= 1e-12 * scale)
        return 0;
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    *cx = a->X + (qy * b2 - by * q2) / d;
    *cy = a->Y + (bx * q2 - qx * b2) / d;
    return 1;
}

static double Cross(const TNestDllPoint* o, const TNestDllPoint* a, const TNestDllPoint* b)
{
    return (a->X - o->X) * (b->Y - o->Y) - (a->Y - o->Y) * (b->X - o->X);
}

#define LEVEL_TOLERANCE 1e-6 /* mm and degrees: one Z, one A */

static int SameLevel(const TNestDllPoint* a, const TNestDllPoint* b)
{
    return fabs(a->Z - b->Z) <= LEVEL_TOLERANCE && fabs(a->A - b->A) <= LEVEL_TOLERANCE && FeedOf(a) == FeedOf(b);
}

#define ARC_TOLERANCE 0.0005 /* mm: a point this close to the circle lies on it */
#define ARC_MAX_RADIUS 10000.0
#define PI 3.14159265358979323846

/* The last index of an arc run starting at points[s] within [s, e], or s when none: at least
 * three points on one circle, at one Z, A and feed, turning one way, under a full turn. */
static int32_t ArcRunEnd(const TNestDllPoint* points, int32_t s, int32_t e, double* cx, double* cy, int* clockwise)
{
    if (s + 2 > e || !SameLevel(&points[s], &points[s + 1]) || !SameLevel(&points[s], &points[s + 2]))
        return s;
    if (!CircleThrough(&points[s], &points[s + 1], &points[s + 2], cx, cy))
        return s;
    const double r = hypot(points[s].X - *cx, points[s].Y - *cy);
    if (r < 0.01 || r > ARC_MAX_RADIUS)
        return s;
    const double turn = Cross(&points[s], &points[s + 1], &points[s + 2]);
    *clockwise = turn < 0;
    double swept = 0;
    int32_t last = s;
    for (int32_t j = s + 1; j <= e; ++j) {
        const TNestDllPoint* p = &points[j];
        const TNestDllPoint* q = &points[j - 1];
        if (!SameLevel(&points[s], p) || fabs(hypot(p->X - *cx, p->Y - *cy) - r) > ARC_TOLERANCE)
            break;
        double step = atan2(p->Y - *cy, p->X - *cx) - atan2(q->Y - *cy, q->X - *cx);
        while (step > PI)
            step -= 2 * PI;
        while (step < -PI)
            step += 2 * PI;
        if (*clockwise)
            step = -step;
        if (step <= 1e-9 || swept + step >= 2 * PI - 1e-6)
            break;
        swept += step;
        last = j;
    }
    return last >= s + 2 ? last : s;
}

/* A coordinate as written: no "-0.0000" for a value that rounds to zero. */
static double Tidy(double v)
{
    return fabs(v) < 0.00005 ? 0.0 : v;
}

static int WriteText(FILE* f, const char* text)
{
    return fputs(text, f) >= 0;
}

static int WriteGCode(FILE* f)
{
    int ok = WriteText(f, g_templates[0]);
    ok = ok && fprintf(f, "G17 G21 G90 G94\r\n") > 0;
    for (int32_t i = 0; ok && i < g_pathCount; ++i) {
        const TNestDllToolpathInfo* path = &g_paths[i];
        if (i == 0 || path->PartIndex != g_paths[i - 1].PartIndex)
            ok = ok && WriteText(f, g_templates[3]);
        if (path->CuttingProcessType == 1) {
            /* A marking path: the templates switch the torch, so written with them it would be
             * cut through the part. The interface hands over no marking template. */
            ok = ok && fprintf(f, "(Part %d path %d: marking left out, no marking template)\r\n", path->PartIndex,
                               path->PathIndex) > 0;
            continue;
        }
        /* The rapid to the path's start runs with the torch off; the start-path template
         * (torch on, pierce) follows it, so the torch fires where the cut begins. */
        ok = ok && fprintf(f, "(Part %d path %d)\r\n", path->PartIndex, path->PathIndex) > 0;
        const int32_t first = path->FirstPointIndex;
        const int32_t last = first + path->PointCount - 1;
        const TNestDllPoint* p = &g_points[first];
        ok = ok && fprintf(f, "G0 X%.4f Y%.4f Z%.4f A%.4f\r\n", Tidy(p->X), Tidy(p->Y), Tidy(p->Z), Tidy(p->A)) > 0;
        ok = ok && WriteText(f, g_templates[1]);
        for (int32_t k = first; ok && k < last;) {
            double cx = 0, cy = 0;
            int clockwise = 0;
            const int32_t end = ArcRunEnd(g_points, k, last, &cx, &cy, &clockwise);
            if (end > k) {
                const TNestDllPoint* s = &g_points[k];
                const TNestDllPoint* q = &g_points[end];
                ok = fprintf(f, "%s X%.4f Y%.4f Z%.4f A%.4f I%.4f J%.4f F%d\r\n", clockwise ? "G2" : "G3", Tidy(q->X),
                             Tidy(q->Y), Tidy(q->Z), Tidy(q->A), Tidy(cx - s->X), Tidy(cy - s->Y), FeedOf(q)) > 0;
                k = end;
            } else {
                const TNestDllPoint* q = &g_points[k + 1];
                ok = fprintf(f, "G1 X%.4f Y%.4f Z%.4f A%.4f F%d\r\n", Tidy(q->X), Tidy(q->Y), Tidy(q->Z), Tidy(q->A),
                             FeedOf(q)) > 0;
                ++k;
            }
        }
        ok = ok && WriteText(f, g_templates[4]);
    }
    ok = ok && WriteText(f, g_templates[2]);
    ok = ok && WriteText(f, g_templates[5]);
    return ok;
}

/* ---- the record of what was received --------------------------------------------------- */

static void WriteEscaped(FILE* f, const char* text)
{
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        switch (*c) {
        case '\\': fputs("\\\\", f); break;
        case '\r': fputs("\\r", f); break;
        case '\n': fputs("\\n", f); break;
        case '\t': fputs("\\t", f); break;
        default:
            if (*c < 0x20 || *c == 0x7F)
                fprintf(f, "\\x%02X", *c);
            else
                fputc(*c, f);
        }
    }
}

#define U(field) fprintf(f, "Settings." #field "=%u\n", (unsigned)s->field);
#define I(field) fprintf(f, "Settings." #field "=%d\n", (int)s->field);
#define D(field) fprintf(f, "Settings." #field "=%.17g\n", s->field);
static void WriteSettings(FILE* f, const TNestDllSettings* s)
{
    U(Signature) U(Version) U(Size) I(LeadInOutIndex) D(CuttingLineLength) D(TorchDiameter) D(TorchRadius)
    D(CutHeight) D(PierceHeight) D(PiercingDelay) D(NozzleCapHeight) I(FeedRate) I(MaxFeedRate) D(MarkHeight)
    D(MarkStartDelay) I(MarkSpeed) D(TrimOnFlangeEdgeFactor) D(MinHoleDiameter) D(HoleDiameter)
    D(SlowOnWebRadius) D(SlowOnHolesPercentage) I(ProfileType) I(ProfileSubType) I(TubeContourMode)
    D(ProfileLength) D(ProfileFullLength) D(ProfileWidth) D(ProfileHeight) D(ProfileHalfHeight)
    D(ProfileDiagonalRadius) D(ThicknessWeb) D(ThicknessFlange) D(WebRadius) D(EdgeRadius) D(TrimWebAngle)
    D(TrimWebRadiusAngle) D(WebStartCutAngle) D(PipeTubeThickness) D(PipeDiameter) D(PipeInnerRadius)
    D(PipeOuterRadius) D(RectTubeOuterCornerRadius) D(RectTubeInnerCornerRadius) D(RectTubeInnerWidth)
    D(RectTubeInnerHeight) D(RectTubeInnerDiagonalRadius) D(RectTubeInnerRadius) D(KerfWidth) D(RadiusStep)
    D(SafeDistanceFactor) I(MirrorNCFile) I(LinesSegmentation) I(LeadInOutTangent) I(GCodeCartesian3DTest)
    I(FileTranslator) I(CreateLeadIn) I(CreateLeadOut) D(LeadLength) I(ChangeCutDirection_O_I)
    I(ChangeCutDirection_V_I) I(ChangeCutDirection_U_I) I(ChangeHolesCutDirection_O_I)
    I(ChangeHolesCutDirection_V_I) I(ChangeHolesCutDirection_U_I) I(ChangeCutDirection_O_U)
    I(ChangeCutDirection_V_U) I(ChangeCutDirection_U_U) I(ChangeHolesCutDirection_O_U)
    I(ChangeHolesCutDirection_V_U) I(ChangeHolesCutDirection_U_U) I(EnableHeaderExport)
    I(FConverted_U_To_L_Profile)
}
#undef U
#undef I
#undef D

#define I(field) fprintf(f, "Toolpath[%d]." #field "=%d\n", (int)i, (int)t->field);
#define D(field) fprintf(f, "Toolpath[%d]." #field "=%.17g\n", (int)i, t->field);
static void WriteToolpath(FILE* f, int32_t i, const TNestDllToolpathInfo* t)
{
    I(PartIndex) I(PathIndex) I(ProfileType) I(TubeType) I(SectionType) I(ToolpathType) I(ToolpathExactType)
    I(CuttingProcessType) D(HoleDiameter) I(CutOrderNo) I(CutGroupNo) I(FirstPointIndex) I(PointCount)
}
#undef I
#undef D

static void WritePoint(FILE* f, int32_t i, const TNestDllPoint* p)
{
    fprintf(f, "Point[%d].X=%.17g\nPoint[%d].Y=%.17g\nPoint[%d].Z=%.17g\nPoint[%d].A=%.17g\n", (int)i, p->X, (int)i,
            p->Y, (int)i, p->Z, (int)i, p->A);
    fprintf(f, "Point[%d].FeedRate=%d\nPoint[%d].IsFlatZeroAngle=%d\n", (int)i, (int)p->FeedRate, (int)i,
            (int)p->IsFlatZeroAngle);
}

static int WriteAbi(FILE* f, const char* fileName, uintptr_t owner)
{
    fprintf(f, "Calls=%s\nFileName=", g_calls);
    WriteEscaped(f, fileName);
    fprintf(f, "\nOwnerWindow=%llu\n", (unsigned long long)owner);
    WriteSettings(f, &g_settings);
    fprintf(f, "ToolpathCount=%d\n", (int)g_pathCount);
    for (int32_t i = 0; i < g_pathCount; ++i)
        WriteToolpath(f, i, &g_paths[i]);
    fprintf(f, "PointCount=%d\n", (int)g_pointCount);
    for (int32_t i = 0; i < g_pointCount; ++i)
        WritePoint(f, i, &g_points[i]);
    for (int i = 0; i < TEMPLATE_COUNT; ++i) {
        fprintf(f, "Templates.%s=", kTemplateNames[i]);
        WriteEscaped(f, g_templates[i]);
        fputc('\n', f);
    }
    return !ferror(f);
}

/* The call trace is written only on request (VELTROP_POSTPROCESSOR_TRACE, not "0"). */
static int TraceAsked(void)
{
    const char* v = getenv("VELTROP_POSTPROCESSOR_TRACE");
    return v != NULL && *v != '\0' && strcmp(v, "0") != 0;
}

static int32_t ExportFiles(const char* fileName, uintptr_t owner)
{
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return 5;
    int ok = WriteGCode(f);
    if (fclose(f) != 0 || !ok)
        return 5;

    if (!TraceAsked())
        return 0;
    const size_t length = strlen(fileName);
    char* abiName = malloc(length + sizeof ".abi.txt");
    if (!abiName)
        return 6;
    memcpy(abiName, fileName, length);
    memcpy(abiName + length, ".abi.txt", sizeof ".abi.txt");
    FILE* abi = fopen(abiName, "wb");
    free(abiName);
    if (!abi)
        return 6;
    ok = WriteAbi(abi, fileName, owner);
    if (fclose(abi) != 0 || !ok)
        return 6;
    return 0;
}

int32_t PPDLL_ExportGCodeToFile(const char16_t* FileName, uintptr_t AOwnerWindow)
{
#ifdef VLT_PP_FAILING
    (void)FileName;
    (void)AOwnerWindow;
    (void)ExportFiles;
    return -5;
#else
    NoteCall("ExportGCodeToFile");
    char* fileName = FileName ? Utf16ToUtf8(FileName, 1) : NULL;
    if (!fileName || !*fileName) {
        free(fileName);
        return 1;
    }
    int32_t result = 0;
    if (!g_haveSettings)
        result = 2;
    else if (!g_paths)
        result = 3;
    else if (!g_haveTemplates)
        result = 4;
    if (result == 0) {
        /* The host program may have set a locale with a decimal comma: numbers are written in
         * the C locale, on this thread only. */
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
        if (!c) {
            result = 5;
        } else {
            locale_t previous = uselocale(c);
            result = ExportFiles(fileName, AOwnerWindow);
            uselocale(previous);
            freelocale(c);
        }
    }
    free(fileName);
    return result;
#endif
}
