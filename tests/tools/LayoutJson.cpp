/*
 * Reads a layout from JSON text and writes one back as text. Reading takes two stages: a small
 * recursive parser turns the text into a tree of values, then the layout reader walks that tree,
 * checks types and ranges and fills the layout. Both stages report failure by returning false with
 * a message, and the first problem ends the reading. Numbers are written in a form that reads back
 * to the same double, so coordinates survive a round trip.
 */
#include "LayoutJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace {

struct TJson;
using TJsonArray = std::vector<TJson>;
using TJsonObject = std::map<std::string, TJson>;

// One JSON value. Arrays and objects sit behind shared pointers because the type is still
// incomplete here, so copying a value shares its children instead of duplicating them.
struct TJson {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<TJsonArray>, std::shared_ptr<TJsonObject>>
        value;
    // Null when the value is of another type, so callers test the type and reach the content in
    // one step; Object and Number work the same way. The pointer is good only while the tree
    // lives.
    const TJsonArray* Array() const
    {
        auto p = std::get_if<std::shared_ptr<TJsonArray>>(&value);
        return p ? p->get() : nullptr;
    }
    const TJsonObject* Object() const
    {
        auto p = std::get_if<std::shared_ptr<TJsonObject>>(&value);
        return p ? p->get() : nullptr;
    }
    const double* Number() const { return std::get_if<double>(&value); }
};

// Recursive descent over the text; the depth is bounded so deep nesting cannot exhaust the stack.
class TJsonParser {
public:
    // Only a reference is kept, so the text must outlive the parser.
    explicit TJsonParser(const std::string& text) : s_(text) {}

    bool Parse(TJson& out, std::string& error)
    {
        // The offset in the message is where the parser stopped, since pos_ is not wound back
        // after a failure.
        if (!Value(out, 0)) {
            error = error_.empty() ? "malformed JSON" : error_;
            error += " at offset " + std::to_string(pos_);
            return false;
        }
        // Trailing white space is allowed, such as the newline that LayoutToJson puts at the end;
        // other text after the value is an error.
        Skip();
        if (pos_ != s_.size()) {
            error = "text after the JSON value at offset " + std::to_string(pos_);
            return false;
        }
        return true;
    }

private:
    // The root is at depth 0, so values up to 64 levels below it are read and the next level
    // fails.
    static constexpr int kMaxDepth = 64;

    void Skip()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    // Returns false so that a caller can record the reason and leave in one statement.
    bool Fail(const char* what)
    {
        error_ = what;
        return false;
    }
    bool Literal(const char* word)
    {
        // Only the word itself is compared. In "truex" the x is left over and fails in the caller,
        // which expects a comma, a closing bracket or the end.
        const std::string w(word);
        if (s_.compare(pos_, w.size(), w) != 0)
            return Fail("unknown literal");
        pos_ += w.size();
        return true;
    }
    // Picks the kind of value from its first character; whatever is not an object, array, string
    // or literal is tried as a number. On success pos_ stands just after the value, which the
    // array and object loops rely on.
    bool Value(TJson& out, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        Skip();
        if (pos_ >= s_.size())
            return Fail("unexpected end");
        const char c = s_[pos_];
        if (c == '{')
            return ObjectValue(out, depth);
        if (c == '[')
            return ArrayValue(out, depth);
        if (c == '"') {
            std::string str;
            if (!String(str))
                return false;
            out.value = std::move(str);
            return true;
        }
        if (c == 't') {
            out.value = true;
            return Literal("true");
        }
        if (c == 'f') {
            out.value = false;
            return Literal("false");
        }
        if (c == 'n') {
            out.value = nullptr;
            return Literal("null");
        }
        double d = 0.0;
        const char* begin = s_.data() + pos_;
        const auto [end, ec] = std::from_chars(begin, s_.data() + s_.size(), d);
        // A value too large for a double, such as 1e999, also ends here, because from_chars
        // reports it as an error.
        if (ec != std::errc() || end == begin)
            return Fail("bad number");
        // from_chars accepts words such as inf and -inf, which JSON does not have, so they are
        // turned away here.
        if (!std::isfinite(d))
            return Fail("number out of range");
        pos_ += static_cast<size_t>(end - begin);
        out.value = d;
        return true;
    }
    // Expects pos_ on the opening quote and leaves it after the closing one. Both callers check
    // for the quote first.
    bool String(std::string& out)
    {
        ++pos_;   // opening quote
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\') {
                if (pos_ + 1 >= s_.size())
                    return Fail("unterminated string");
                // Taking the next character as it is lets an escaped quote into the string without
                // ending it.
                out += s_[pos_ + 1];   // names here need no escapes beyond the literal character
                pos_ += 2;
                continue;
            }
            out += s_[pos_++];
        }
        if (pos_ >= s_.size())
            return Fail("unterminated string");
        ++pos_;
        return true;
    }
    bool ArrayValue(TJson& out, int depth)
    {
        auto arr = std::make_shared<TJsonArray>();
        ++pos_;
        Skip();
        // The empty array is handled before the loop, because the loop demands a value on each
        // round. For the same reason "[1,]" fails: after the comma a value must follow.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            out.value = arr;
            return true;
        }
        for (;;) {
            TJson v;
            if (!Value(v, depth + 1))
                return false;
            arr->push_back(std::move(v));
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                out.value = arr;
                return true;
            }
            return Fail("expected , or ]");
        }
    }
    bool ObjectValue(TJson& out, int depth)
    {
        auto obj = std::make_shared<TJsonObject>();
        ++pos_;
        Skip();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            out.value = obj;
            return true;
        }
        for (;;) {
            Skip();
            // Also reached after a comma, so a trailing comma before the closing brace fails here.
            if (pos_ >= s_.size() || s_[pos_] != '"')
                return Fail("expected a member name");
            std::string key;
            if (!String(key))
                return false;
            Skip();
            if (pos_ >= s_.size() || s_[pos_] != ':')
                return Fail("expected :");
            ++pos_;
            // The value is read in full before it is stored under its name; when a name is
            // repeated, the last value wins.
            TJson v;
            if (!Value(v, depth + 1))
                return false;
            (*obj)[key] = std::move(v);
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                out.value = obj;
                return true;
            }
            return Fail("expected , or }");
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

// Appends the points of a JSON list to out, which is not cleared first and may hold the points
// read before a failure. The text in what opens the error message, so it names the contour at
// fault.
bool Points(const TJson& v, std::vector<TTocka>& out, std::string& error, const std::string& what)
{
    const TJsonArray* arr = v.Array();
    if (!arr) {
        error = what + " is not a list of points";
        return false;
    }
    for (const TJson& p : *arr) {
        const TJsonArray* xy = p.Array();
        // The size is tested before the elements are touched; a third coordinate is refused, not
        // ignored.
        if (!xy || xy->size() != 2 || !(*xy)[0].Number() || !(*xy)[1].Number()) {
            error = what + " holds a point that is not [x, y]";
            return false;
        }
        out.push_back(TTocka{*(*xy)[0].Number(), *(*xy)[1].Number()});
    }
    return true;
}

void AppendPoints(std::string& out, const std::vector<TTocka>& pts)
{
    out += '[';
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i)
            out += ", ";
        out += '[' + FormatNumber(pts[i].X) + ", " + FormatNumber(pts[i].Y) + ']';
    }
    out += ']';
}

} // namespace

std::string FormatNumber(double value)
{
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // whatever the locale: 0.1 becomes "0.1".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Fills out from the text. Members with unknown names are ignored, sheet and floors may be absent,
// and parts is required. After a false return out may be partly filled and should not be used.
bool ParseLayoutJson(const std::string& text, TLayout& out, std::string& error)
{
    TJson root;
    TJsonParser parser(text);
    if (!parser.Parse(root, error))
        return false;
    const TJsonObject* obj = root.Object();
    if (!obj) {
        error = "the file is not a JSON object";
        return false;
    }
    // Cleared only once the text has parsed to an object, so malformed JSON leaves the caller's
    // layout as it was.
    out = TLayout{};
    if (auto it = obj->find("sheet"); it != obj->end()) {
        if (const TJsonArray* wh = it->second.Array()) {
            if (wh->size() != 2 || !(*wh)[0].Number() || !(*wh)[1].Number()) {
                error = "sheet is not [W, H]";
                return false;
            }
            out.sheetWidth = *(*wh)[0].Number();
            out.sheetHeight = *(*wh)[1].Number();
        } else if (const TJsonObject* s = it->second.Object()) {
            auto o = s->find("outline");
            if (o == s->end()) {
                error = "sheet has no outline";
                return false;
            }
            if (!Points(o->second, out.sheetOutline, error, "the sheet outline"))
                return false;
            // The size of an irregular sheet is taken from its largest coordinates, starting from
            // 0: the points (0, 0), (3000, 0), (2500, 1500) give 3000 x 1500.
            for (const TTocka& p : out.sheetOutline) {
                out.sheetWidth = std::max(out.sheetWidth, p.X);
                out.sheetHeight = std::max(out.sheetHeight, p.Y);
            }
        } else {
            error = "sheet is neither [W, H] nor an outline";
            return false;
        }
    }
    if (auto floors = obj->find("floors"); floors != obj->end()) {
        const TJsonObject* fo = floors->second.Object();
        if (!fo) {
            error = "floors is not an object";
            return false;
        }
        for (const auto& [key, value] : *fo) {
            int engine = 0;
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), engine);
            const TJsonObject* f = value.Object();
            // The whole key must be a number, which the test on end ensures: "2" is taken, while
            // "2a", "0" and "6" are refused.
            if (ec != std::errc() || end != key.data() + key.size() || engine < 1 || engine > 5 || !f) {
                error = "floors holds an entry that is not an engine 1 .. 5 with an object";
                return false;
            }
            TLayoutFloor floor;
            // A floor that is absent or not a number keeps its default of 0.
            if (auto u = f->find("utilisation"); u != f->end() && u->second.Number())
                floor.utilisation = *u->second.Number();
            // Both counts go through the same check; each name is paired with a pointer to the
            // field of floor that it fills.
            for (const auto& [name, count] : {std::pair{"placed", &floor.placed}, std::pair{"in_holes", &floor.inHoles}}) {
                auto n = f->find(name);
                if (n == f->end() || !n->second.Number())
                    continue;
                const double v = *n->second.Number();
                // The range is tested before the cast to int, which drops a fraction: 2.7 becomes
                // 2.
                if (!(v >= 0.0 && v <= MAX_PARTS)) {
                    error = std::string("the floor ") + name + " is not a count of parts";
                    return false;
                }
                *count = static_cast<int>(v);
            }
            out.floors[engine] = floor;
        }
    }
    auto parts = obj->find("parts");
    if (parts == obj->end() || !parts->second.Array()) {
        error = "no list of parts";
        return false;
    }
    // A part without a numeric id gets the one after the previous part's: an id of 5 followed by
    // two parts without ids gives 5, 6, 7.
    int nextId = 0;
    for (const TJson& pj : *parts->second.Array()) {
        const TJsonObject* po = pj.Object();
        if (!po) {
            error = "a part is not an object";
            return false;
        }
        TLayoutPart part;
        part.id = nextId;
        if (auto id = po->find("id"); id != po->end() && id->second.Number()) {
            const double v = *id->second.Number();
            // The upper limit keeps both the cast and the nextId + 1 step below within an int.
            if (!(v >= 0.0 && v <= 1e9) || v != std::floor(v)) {
                error = "a part id is not a whole number from 0 to 1e9";
                return false;
            }
            part.id = static_cast<int>(v);
        }
        // Set after a given id has replaced the default, so the numbering goes on from the id in
        // the file.
        nextId = part.id + 1;
        auto outer = po->find("outer");
        if (outer == po->end()) {
            error = "part " + std::to_string(part.id) + " has no outer contour";
            return false;
        }
        if (!Points(outer->second, part.outer, error, "part " + std::to_string(part.id)))
            return false;
        if (auto holes = po->find("holes"); holes != po->end()) {
            const TJsonArray* hs = holes->second.Array();
            if (!hs) {
                error = "holes of part " + std::to_string(part.id) + " are not a list";
                return false;
            }
            for (const TJson& h : *hs) {
                std::vector<TTocka> pts;
                if (!Points(h, pts, error, "a hole of part " + std::to_string(part.id)))
                    return false;
                part.holes.push_back(std::move(pts));
            }
        }
        // Only a JSON true or false counts; otherwise the part stays not parked. The position is
        // not consulted here, unlike in LayoutOfPartSet.
        if (auto parked = po->find("parked"); parked != po->end())
            if (const bool* b = std::get_if<bool>(&parked->second.value))
                part.parked = *b;
        out.parts.push_back(std::move(part));
    }
    return true;
}

// Writes the form that ParseLayoutJson reads, without the floors. For an irregular sheet only the
// outline is written; the width and height are worked out again from it on reading.
std::string LayoutToJson(const TLayout& layout)
{
    std::string out = "{\"sheet\": ";
    if (layout.sheetOutline.empty()) {
        out += '[' + FormatNumber(layout.sheetWidth) + ", " + FormatNumber(layout.sheetHeight) + ']';
    } else {
        out += "{\"outline\": ";
        AppendPoints(out, layout.sheetOutline);
        out += '}';
    }
    out += ",\n \"parts\": [";
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        const TLayoutPart& p = layout.parts[i];
        // The comma goes before each part except the first, so the list has no trailing comma,
        // which the parser would refuse.
        out += i ? ",\n  " : "\n  ";
        out += "{\"id\": " + std::to_string(p.id) + ", \"outer\": ";
        AppendPoints(out, p.outer);
        out += ", \"holes\": [";
        for (size_t h = 0; h < p.holes.size(); ++h) {
            if (h)
                out += ", ";
            AppendPoints(out, p.holes[h]);
        }
        out += "], \"parked\": ";
        out += p.parked ? "true" : "false";
        out += '}';
    }
    out += "\n]}\n";
    return out;
}
