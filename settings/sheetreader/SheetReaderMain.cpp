/*
 * Reads one profile list file into rows and parses the command line that names it.
 * ReadProfileListFile picks a reader by the kind of file and reports failure inside its result,
 * whereas ParseSheetReaderArguments returns false with a reason.
 */
#include "settings/sheetreader/SheetReaderMain.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// Accepts only a whole decimal number within the range: "12x" fails because parsing stops before
// the end. On failure `value` may already be overwritten.
bool ReadLong(std::string_view text, long& value, long min, long max)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= min && value <= max;
}

bool ReadFile(const std::string& path, std::string& bytes, std::string& why)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        why = "the file cannot be opened";
        return false;
    }
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0)
            break;
        // Tested before appending, so `bytes` never grows past the limit; a file of exactly
        // 67108864 bytes still passes.
        if (static_cast<long long>(bytes.size() + n) > kMaxProfileListBytes) {
            why = "the file is too large";
            return false;
        }
        bytes.append(buf, n);
    }
    // fread gives 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(f.get())) {
        why = "the file cannot be read";
        return false;
    }
    return true;
}

} // namespace

TProfileList ReadProfileListFile(const std::string& path, const TProfileColumns& columns)
{
    TProfileList failed;
    failed.loaded = false;
    const TProfileListKind kind = ProfileListKindOf(path);
    if (kind == TProfileListKind::None) {
        failed.error = "the file type is not known";
        return failed;
    }
    std::string bytes;
    if (!ReadFile(path, bytes, failed.error))
        return failed;
    switch (kind) {
    case TProfileListKind::Text: return ReadDelimitedProfileList(bytes, columns);
    case TProfileListKind::Xlsx: return ReadXlsxProfileList(bytes, columns);
    // This reader opens the path itself; the bytes read above serve only to refuse an unreadable
    // or oversized file.
    case TProfileListKind::Xls: return ReadXlsProfileList(path, columns);
    case TProfileListKind::None: break;
    }
    return failed;
}

bool ParseSheetReaderArguments(int argc, const char* const* argv, TSheetReaderArguments& out, std::string& why)
{
    int i = 1;
    // Options come in pairs before the three fixed arguments; the first unknown word ends them.
    for (; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        long* target = flag == "--memory-mb" ? &out.memoryMb : flag == "--cpu-seconds" ? &out.cpuSeconds : nullptr;
        if (!target)
            break;
        if (!ReadLong(argv[i + 1], *target, 0, 1 << 20)) {
            why = std::string("bad value of ") + argv[i];
            return false;
        }
    }
    if (argc - i != 3) {
        why = "usage: vltsheet [--memory-mb N] [--cpu-seconds N] FILE ORDER DELIMITER";
        return false;
    }
    out.path = argv[i];
    const std::string_view order = argv[i + 1];
    size_t start = 0;
    for (size_t f = 0; f < kProfileFieldCount; ++f) {
        // The last field takes all the remaining text, so a surplus column leaves a comma in it
        // and ReadLong refuses it. Too few columns give npos.
        const size_t comma = f + 1 < kProfileFieldCount ? order.find(',', start) : order.size();
        long column = 0;
        if (comma == std::string_view::npos || !ReadLong(order.substr(start, comma - start), column, -(1 << 20), 1 << 20)) {
            why = "bad column order";
            return false;
        }
        out.columns.order[f] = static_cast<int>(column);
        start = comma + 1;
    }
    out.columns.delimiter = argv[i + 2];
    return true;
}
