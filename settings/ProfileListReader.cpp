/*
 * Turns a text list or the first sheet of a workbook into profile records. Text is decoded to
 * UTF-8, cut into lines and collected character by character into the fields. Both workbook
 * readers instead fill a TSheet with cell texts and leave the making of records to RecordsOfSheet,
 * so xls and xlsx follow the same rules for missing cells and defaults. A workbook that cannot be
 * read gives a separate list with `loaded` false and a reason, without the rows met so far.
 */
#include "settings/ProfileListReader.h"
#include "settings/ProfileRecord.h"

#include <freexl.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace {

// Sheets larger than the spreadsheet formats allow are refused rather than walked.
constexpr long kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;
// A zip entry inflating beyond this is taken as broken (profile lists are small).
constexpr zip_uint64_t kMaxEntryBytes = 64u << 20;

// Expects a code point that is no surrogate; DecodeUtf16 replaces lone ones before calling.
// U+00E9, for example, becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at `i`, or 0.
size_t Utf8SequenceAt(std::string_view s, size_t i)
{
    // `i` must lie inside `s`. `min` is the smallest code point that needs `n` bytes, so an
    // overlong form is refused: C0 80 decodes to 0, below 0x80.
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t min = 0;
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

bool IsValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceAt(s, i);
        if (!n)
            return false;
        i += n;
    }
    return true;
}

std::string DecodeUtf16(std::string_view s, bool bigEndian)
{
    std::string out;
    out.reserve(s.size());
    // Stops before an odd last byte, which is dropped.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        char32_t u = bigEndian ? (a << 8 | b) : (b << 8 | a);
        // A high surrogate joins with the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600. If something else follows, only the high one becomes U+FFFD and the
        // next unit is decoded by itself. A high surrogate at the very end falls to the branch
        // below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const auto c = static_cast<unsigned char>(s[i + 2]), d = static_cast<unsigned char>(s[i + 3]);
            const char32_t lo = bigEndian ? (c << 8 | d) : (d << 8 | c);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string DecodeText(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    else if (bytes.substr(0, 2) == "\xFF\xFE")
        return DecodeUtf16(bytes.substr(2), false);
    else if (bytes.substr(0, 2) == "\xFE\xFF")
        return DecodeUtf16(bytes.substr(2), true);
    // The choice holds for the whole text: a single invalid sequence makes every byte a Latin-1
    // character, also after a UTF-8 byte-order mark.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    for (const char c : bytes)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The lines are views into `text`, which has to outlive them. Empty lines are kept, since the
    // caller counts lines for its messages: "a", CR LF, CR LF, "b" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break still counts; a final break adds no empty line.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool AllEmpty(const TProfileRecord& r)
{
    return std::all_of(r.begin(), r.end(), [](const std::string& s) { return s.empty(); });
}

// ----------------------------------------------------------------- spreadsheet cells

// The cells of a sheet as texts, by (row, column), both from 1; empty cells absent.
struct TSheet {
    std::map<long, std::map<int, std::string>> rows;
    long rowCount = 0;
    // Counts cells without text too. RecordsOfSheet compares each field's column with it to decide
    // between rewriting the field and keeping the previous row's text.
    int columnCount = 0;
};

TProfileList RecordsOfSheet(const TSheet& sheet, const TProfileColumns& columns)
{
    TProfileList list;
    // The previous row's texts, defaults included. A field within the sheet's width is rewritten
    // even by an empty cell; one beyond it keeps what stands here. With fr in column 9 of an
    // eight-column sheet, the first row takes the default "0.5" and later rows carry it on.
    TProfileRecord record;
    auto emit = [&](long row, const std::map<int, std::string>* cells) {
        TProfileRecord read = record;
        bool blank = true;
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            const int k = columns.order[f];
            if (k < 1 || k > sheet.columnCount)
                continue;
            std::string text;
            if (cells)
                if (const auto it = cells->find(k); it != cells->end())
                    text = it->second;
            read[f] = text;
        }
        for (const std::string& s : read)
            blank = blank && s.empty();
        ApplyProfileDefaults(read);
        record = read;
        list.rows.push_back({static_cast<int>(row), read, blank});
    };
    // Rows without cells change only the fields within the width (to empty), which the
    // next row rewrites anyway; only the first row is always given. Whether it is a
    // heading is the import's one rule for every kind of list.
    if (sheet.rowCount >= 1 && !sheet.rows.count(1))
        emit(1, nullptr);
    // The map is ordered, so line numbers rise through the list; DecodeProfileList refuses an
    // answer where they do not.
    for (const auto& [row, cells] : sheet.rows)
        if (row >= 1)
            emit(row, &cells);
    return list;
}

// "B12" → column 2, row 12; false for anything else.
bool ParseCellRef(std::string_view ref, int& column, long& row)
{
    size_t i = 0;
    long c = 0;
    // Letters count in base 26 with A as 1 and no zero: "AB" is 1 * 26 + 2 = 28, and "XFD" is
    // 16384, the last column allowed. Both loops stop once the limit is passed, so a long
    // reference cannot overflow; the check below then refuses it. The outputs are written only on
    // success.
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= kMaxSheetColumns)
        c = c * 26 + (ref[i++] - 'A' + 1);
    long r = 0;
    const size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && r <= kMaxSheetRows)
        r = r * 10 + (ref[i++] - '0');
    if (i != ref.size() || digits == 0 || i == digits || c < 1 || c > kMaxSheetColumns || r < 1 || r > kMaxSheetRows)
        return false;
    column = static_cast<int>(c);
    row = r;
    return true;
}

// Read-only access to a zip archive in memory. The bytes are borrowed, neither copied nor freed,
// so they must outlive the object. Check IsOpen before the first Read.
class TZipArchive {
public:
    explicit TZipArchive(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (src) {
            archive_ = zip_open_from_source(src, ZIP_RDONLY, &error);
            // An opened archive owns its source; after a failed open the source still belongs to
            // the caller and has to be freed here.
            if (!archive_)
                zip_source_free(src);
        }
        zip_error_fini(&error);
    }
    ~TZipArchive()
    {
        // Closes without writing anything back. A copied object would discard the same archive
        // twice, hence the deleted copy operations.
        if (archive_)
            zip_discard(archive_);
    }
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;
    bool IsOpen() const { return archive_ != nullptr; }

    // The entry's bytes; false when missing, broken or too large.
    bool Read(const std::string& name, std::string& out) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // The stated size is checked before the buffer is allocated from it, so an entry stating
        // more than 64 MiB costs no memory.
        if (zip_stat(archive_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntryBytes)
            return false;
        zip_file_t* f = zip_fopen(archive_, name.c_str(), 0);
        if (!f)
            return false;
        out.assign(static_cast<size_t>(st.size), '\0');
        zip_int64_t done = 0;
        // zip_fread may give fewer bytes than asked for, hence the loop. It asks for no more than
        // the stated size; an entry that ends sooner leaves `done` short and the read fails.
        while (done < static_cast<zip_int64_t>(out.size())) {
            const zip_int64_t n = zip_fread(f, out.data() + done, out.size() - static_cast<size_t>(done));
            if (n <= 0)
                break;
            done += n;
        }
        zip_fclose(f);
        if (done != static_cast<zip_int64_t>(out.size()))
            return false;
        return true;
    }

private:
    zip_t* archive_ = nullptr;
};

std::string TextOf(const pugi::xml_node& node)
{
    // <si>/<is>: a plain <t>, or rich runs <r><t>; phonetic runs (<rPh>) are not text.
    std::string s;
    for (const pugi::xml_node& child : node.children()) {
        const std::string_view name = child.name();
        if (name == "t")
            s += child.text().get();
        else if (name == "r")
            s += child.child("t").text().get();
    }
    return s;
}

// A name relative to "xl/" (or absolute from the archive's root with a leading "/").
std::string SheetEntry(const std::string& target)
{
    // Zip entry names have no leading slash: "/xl/worksheets/sheet1.xml" loses it, while
    // "worksheets/sheet2.xml" gets the "xl/" folder in front.
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

} // namespace

TProfileList ReadDelimitedProfileList(std::string_view bytes, const TProfileColumns& columns)
{
    TProfileList list;
    // Has to stay alive to the end of the function, as the lines below are views into it.
    const std::string text = DecodeText(bytes);
    // A delimiter matches only when it is exactly one character.
    const std::string& delim = columns.delimiter;
    // ";" is one sequence of one byte and matches; ";;" has a first sequence of 1 against a size
    // of 2, and an invalid byte gives 0, so neither does. The empty text is tested first because
    // Utf8SequenceAt reads a byte at once.
    const bool oneCharacter = !delim.empty() && Utf8SequenceAt(delim, 0) == delim.size();
    const std::vector<std::string_view> lines = SplitLines(text);
    list.rows.reserve(lines.size());
    int line = 0;
    for (const std::string_view l : lines) {
        ++line;
        TProfileRecord record;
        int column = 1;
        for (size_t i = 0; i < l.size();) {
            // At least one byte is taken each time, so the loop moves on whatever the sequence
            // check returns.
            const size_t n = std::max<size_t>(1, Utf8SequenceAt(l, i));
            const std::string_view ch = l.substr(i, n);
            i += n;
            if (oneCharacter && ch == delim) {
                // The column stops at the limit, and further text on the line counts for that last
                // column.
                if (column < kMaxSheetColumns)
                    ++column;
                continue;
            }
            for (size_t f = 0; f < kProfileFieldCount; ++f)
                if (columns.order[f] == column)
                    record[f] += ch;
        }
        // Taken before the defaults, which fill Type, Length and fr and would make an empty line
        // look like a profile.
        const bool blank = AllEmpty(record);
        ApplyProfileDefaults(record);
        list.rows.push_back({line, record, blank});
    }
    return list;
}

TProfileList ReadXlsxProfileList(std::string_view bytes, const TProfileColumns& columns)
{
    TProfileList failed;
    failed.loaded = false;
    const TZipArchive zip(bytes);
    if (!zip.IsOpen()) {
        failed.error = "not a zip archive";
        return failed;
    }
    // The first sheet of the workbook, through its relation; sheet1 when none is named.
    std::string sheetEntry = "xl/worksheets/sheet1.xml";
    std::string xml;
    // The workbook and its relations only serve to find the first sheet. If either is absent or
    // malformed, or no relation has the sheet's id, the usual entry name above stays in force.
    if (zip.Read("xl/workbook.xml", xml)) {
        pugi::xml_document wb;
        if (wb.load_buffer(xml.data(), xml.size())) {
            const pugi::xml_node sheet = wb.child("workbook").child("sheets").child("sheet");
            const std::string rid = sheet.attribute("r:id").value();
            std::string rels;
            pugi::xml_document rd;
            if (!rid.empty() && zip.Read("xl/_rels/workbook.xml.rels", rels) && rd.load_buffer(rels.data(), rels.size()))
                for (const pugi::xml_node& r : rd.child("Relationships").children("Relationship"))
                    if (rid == r.attribute("Id").value())
                        sheetEntry = SheetEntry(r.attribute("Target").value());
        }
    }
    std::vector<std::string> shared;
    if (zip.Read("xl/sharedStrings.xml", xml)) {
        pugi::xml_document sd;
        if (sd.load_buffer(xml.data(), xml.size()))
            for (const pugi::xml_node& si : sd.child("sst").children("si"))
                shared.push_back(TextOf(si));
    }
    if (!zip.Read(sheetEntry, xml)) {
        failed.error = "the workbook has no readable first sheet";
        return failed;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        failed.error = "the first sheet is not well-formed XML";
        return failed;
    }
    TSheet sheet;
    long rowNumber = 0;
    for (const pugi::xml_node& row : doc.child("worksheet").child("sheetData").children("row")) {
        // A row without a number follows the one before. Numbers must rise: 1 then 3 is accepted,
        // 3 then 2 or a repeated 3 is not.
        const long r = row.attribute("r").as_llong(rowNumber + 1);
        if (r <= rowNumber || r > kMaxSheetRows) {
            failed.error = "the rows of the first sheet are out of order";
            return failed;
        }
        rowNumber = r;
        int columnNumber = 0;
        for (const pugi::xml_node& c : row.children("c")) {
            // A cell without a reference takes the column after the previous cell. With one, "D5"
            // gives column 4; its row is checked for form, but the text is stored under the row
            // element's number.
            int column = columnNumber + 1;
            long cellRow = r;
            if (const char* ref = c.attribute("r").value(); *ref && !ParseCellRef(ref, column, cellRow)) {
                failed.error = std::string("bad cell reference ") + ref;
                return failed;
            }
            if (column > kMaxSheetColumns) {
                failed.error = "too many columns";
                return failed;
            }
            columnNumber = column;
            const std::string_view type = c.attribute("t").value();
            std::string text;
            if (type == "s") {
                // A missing index reads as -1; like one past the end of the shared texts, it
                // leaves the cell empty instead of failing the sheet.
                const long long i = c.child("v").text().as_llong(-1);
                if (i >= 0 && static_cast<unsigned long long>(i) < shared.size())
                    text = shared[static_cast<size_t>(i)];
            } else if (type == "inlineStr") {
                text = TextOf(c.child("is"));
            } else if (type == "str" || type == "b" || type == "e") {
                text = c.child("v").text().get();
            } else {
                // Numbers are rewritten in shortest form, so a stored 7.4000000000000004 becomes
                // "7.4". Text that does not read as a number stays as it is and is left for the
                // record conversion to judge.
                text = c.child("v").text().get();
                double v = 0;
                if (ReadProfileNumber(text, v))
                    text = ShortestNumber(v);
            }
            sheet.columnCount = std::max(sheet.columnCount, column);
            if (!text.empty())
                sheet.rows[r][column] = std::move(text);
        }
        sheet.rowCount = r;
    }
    return RecordsOfSheet(sheet, columns);
}

TProfileList ReadXlsProfileList(const std::string& path, const TProfileColumns& columns)
{
    TProfileList failed;
    failed.loaded = false;
    const void* handle = nullptr;
    // FreeXL can hand out a handle even when opening fails, so it is closed on this path too.
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        failed.error = "not a readable xls workbook";
        return failed;
    }
    // Closes the workbook on each return from here on.
    std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        failed.error = "the workbook has no readable first sheet";
        return failed;
    }
    // Checked before the walk below, which visits rows times columns cells.
    if (rows > kMaxSheetRows || cols > kMaxSheetColumns) {
        failed.error = "the first sheet is too large";
        return failed;
    }
    TSheet sheet;
    sheet.rowCount = rows;
    sheet.columnCount = cols;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            // A cell that cannot be read is left out and so counts as empty; the rest of the sheet
            // is still used.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            std::string text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = ShortestNumber(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value)
                    text = v.value.text_value;
                break;
            default:
                break;
            }
            // FreeXL counts rows and columns from 0, TSheet from 1.
            if (!text.empty())
                sheet.rows[static_cast<long>(r) + 1][c + 1] = std::move(text);
        }
    }
    return RecordsOfSheet(sheet, columns);
}
