/*
 * Turns the text of an NC1 file into one whose AK contour points are moved in X, so that the end
 * cuts of flange and web faces meet and bevelled edges are set back. ConvertText splits the text,
 * reads profile type and sizes, gathers the AK points, has TCorrector fill a correction table,
 * then rewrites the lines. The table is the sole link between measuring and rewriting: its text
 * keys hold the face and the original two-decimal coordinates, so both passes must parse and
 * format points alike. Blocks are measured as read, and bevel offsets are added to the corrected X
 * last.
 */
#include "import/NC1TorchConverter.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace vltp {

namespace {

// Margin for equal coordinates and zero angles; it lies far below 0.01, the smallest step
// FormatNumber can print.
constexpr double kEps = 1e-4;
// In the file's length units: a cut whose ends differ in X by more than this counts as diagonal,
// and a misfit between faces up to this size is left alone.
constexpr double kTolerance = 1.0;
constexpr double kPi = 3.14159265358979323846;
// The bevel step compares every point of a block with every other; a block longer than this
// (no real end cut has that many) keeps its corrected X without bevel offsets, so that a
// hostile file cannot make the conversion quadratic in its size.
constexpr size_t kMaxBevelBlockPoints = 4000;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool IsFace(char ch)
{
    const char c = Lower(ch);
    return c == 'o' || c == 'u' || c == 'v' || c == 'h';
}

// Expects the text already trimmed and compares all of it, so "AK" matches but "AK v 0.00u" does
// not; that form is SameLineHeader's to find.
bool IsBlockName(std::string_view trimmed)
{
    static const char* kNames[] = {"AK", "SI", "EN", "BO", "KO", "PU", "IK", "KA", "SC", "TO", "UE"};
    const std::string u = UpperAscii(trimmed);
    for (const char* n : kNames)
        if (u == n)
            return true;
    return false;
}

// A text read with a point, a comma taken as a point; 0 when it does not convert.
double ReadNumber(std::string_view text)
{
    std::string t(TrimControl(text));
    std::replace(t.begin(), t.end(), ',', '.');
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over first.
    if (b != e && *b == '+')
        ++b;
    double v = 0.0;
    const auto r = std::from_chars(b, e, v);
    // The whole text must be used up: "12.5" gives 12.5, while "12.5u" gives 0 and not 12.5.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return 0.0;
    return v;
}

// A number token at pos: optional sign, digits, optional point with digits. Advances pos.
bool ScanNumber(std::string_view s, size_t& pos, std::string_view& token)
{
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // Without a digit the caller's pos stays as it was, so the caller can try the same place again
    // in another way.
    if (i == digits)
        return false;
    // The point is taken only with a digit behind it: "12.5" is one token, but "12." gives "12"
    // and leaves pos on the point.
    if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    // The token is a view into s and must not outlive it.
    token = s.substr(pos, i - pos);
    pos = i;
    return true;
}

size_t SkipBlanks(std::string_view s, size_t pos)
{
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
    return pos;
}

// The first number of a line (a comma read as a point), or none.
std::optional<double> FirstNumber(std::string_view line)
{
    std::string t(line);
    std::replace(t.begin(), t.end(), ',', '.');
    const std::string_view s(t);
    // Trying each position in turn skips leading text: "h 12,5" gives 12.5. A sign directly before
    // the digits belongs to the number, so "a-3" gives -3.
    for (size_t i = 0; i < s.size(); ++i) {
        size_t pos = i;
        std::string_view token;
        if (ScanNumber(s, pos, token))
            return ReadNumber(token);
    }
    return std::nullopt;
}

// A line "AK", blanks, face letter, blanks...: the position of the face letter, or npos.
size_t SameLineHeader(std::string_view line)
{
    size_t i = SkipBlanks(line, 0);
    if (i + 2 > line.size() || UpperAscii(line.substr(i, 2)) != "AK")
        return std::string_view::npos;
    i += 2;
    const size_t after = SkipBlanks(line, i);
    // At least one blank must part "AK" from the face letter, and the next test wants one after
    // the letter too; "AK v 0.00u 0.00 0.00" returns 3.
    if (after == i || after >= line.size() || !IsFace(line[after]))
        return std::string_view::npos;
    if (after + 1 >= line.size() || !IsBlank(line[after + 1]))
        return std::string_view::npos;
    return after;
}

// The line with "AK" and its blanks replaced by two blanks.
std::string HeaderRest(std::string_view line, size_t facePos)
{
    // The result has the shape of an ordinary point line, which lets ParseAKLine read it: "AK v
    // 0.00u 0.00 0.00" becomes the same text from "v" on behind two blanks.
    const size_t lead = SkipBlanks(line, 0);
    return std::string(line.substr(0, lead)) + "  " + std::string(line.substr(facePos));
}

// Key of one point, for example "v|100.00|20.00". Coordinates that print alike share an entry,
// which spares the table any comparison of doubles.
std::string PointKey(const std::string& face, double x, double y)
{
    return face + "|" + TNC1TorchConverter::FormatNumber(x) + "|" + TNC1TorchConverter::FormatNumber(y);
}
// Key for a face's points at one X whatever their Y, for example "v|*|100.00"; RewriteBlockLines
// asks for it only when the exact point has no entry.
std::string ValueKey(const std::string& face, double x) { return face + "|*|" + TNC1TorchConverter::FormatNumber(x); }
// Marks a point that gets no bevel offset. The prefix keeps it apart from the keys that hold a new
// X.
std::string SkipKey(const std::string& face, double x, double y) { return "@SKIP_ANGLE|" + PointKey(face, x, y); }

std::string LowerFace(const std::string& f) { return f.empty() ? f : std::string(1, Lower(f[0])); }

// The corrections of one conversion.
class TCorrector {
public:
    TCorrector(const std::vector<TAKBlock>& blocks, const TProfileInfo& info, double tolerance,
               TNC1TorchConverter::TCorrections& table)
        : blocks_(blocks), info_(info), tol_(tolerance), table_(table)
    {
        // Upper bound of a believable shift, at least 25. Height 200, width 100, flange 10 and web
        // 6 give 200 + 100 + 20 + 12 = 332; a larger correction is dropped, not cut down to the
        // bound.
        maxShift_ = std::max(25.0, info.Height + info.Width + 2.0 * info.FlangeThickness + 2.0 * info.WebThickness);
    }

    void CorrectI(bool isLeft)
    {
        const TCutSegment o = Find(isLeft, "o"), u = Find(isLeft, "u"), v = Find(isLeft, "v"), h = Find(isLeft, "h");
        const TCutSegment* flange = Diagonal(o, u);
        const TCutSegment* web = Diagonal(v, h);
        if (web != nullptr && flange == nullptr) {
            for (const TCutSegment* s : {&o, &u}) {
                if (!s->Exists || s->IsDiagonal)
                    continue;
                // A straight flange cut goes to the nearer end of the diagonal web cut. With the
                // web running from X 0 to 50, a flange at 3 moves by -3 to 0 and one at 48 moves
                // by 2 to 50.
                const double d1 = std::fabs(web->X1 - s->CenterX), d2 = std::fabs(web->X2 - s->CenterX);
                const double end = d1 <= d2 ? web->X1 : web->X2;
                if (std::fabs(end - s->CenterX) > tol_)
                    Shift(*s, end - s->CenterX);
            }
        } else if (flange != nullptr && web == nullptr) {
            // Here the flange is diagonal, so the middle of its cuts is the target: centres 30 and
            // 34 give 32, and a web at 0 moves by 32. Both web faces get the same shift and keep
            // their distance to each other.
            const auto ou = Position(o, u), vh = Position(v, h);
            if (ou && vh) {
                const double d = *ou - *vh;
                if (std::fabs(d) > tol_) {
                    Shift(v, d);
                    Shift(h, d);
                }
            }
        }
    }

    // Handles one end of a U profile. A diagonal web sets the X of the straight flanges; failing
    // that, a diagonal flange tilts the straight web so that it runs from one flange cut to the
    // other.
    void CorrectU(bool isLeft)
    {
        const TCutSegment o = Find(isLeft, "o"), u = Find(isLeft, "u"), v = Find(isLeft, "v"), h = Find(isLeft, "h");
        // Opposite bevels on the web are cut as they stand.
        const TAKLine* bv = BevelNear(v, "v");
        const TAKLine* bh = BevelNear(h, "h");
        if (bv != nullptr && bh != nullptr && bv->Angle < 0.0 && bh->Angle > 0.0) {
            // The value 1.0 carries nothing; RewriteBlockLines only tests whether the key is
            // present.
            table_[SkipKey(bv->Face, bv->X, bv->Y)] = 1.0;
            table_[SkipKey(bh->Face, bh->X, bh->Y)] = 1.0;
        }
        const TCutSegment* web = Diagonal(v, h);
        const bool flange = (o.Exists && o.IsDiagonal) || (u.Exists && u.IsDiagonal);
        const double E = isLeft ? 0.0 : info_.Length;
        if (web != nullptr) {
            const TAKLine* top = nullptr;
            const TAKLine* bottom = nullptr;
            for (const auto& b : blocks_) {
                const std::string f = LowerFace(b.Face);
                if (f != "v" && f != "h")
                    continue;
                for (const auto& l : b.Lines) {
                    // Keeps the points of this end's half of the bar; a point exactly at half
                    // length counts for both ends.
                    if (isLeft ? !(l.X <= info_.Length / 2.0) : !(l.X >= info_.Length / 2.0))
                        continue;
                    // Ranks by Y, highest for top and lowest for bottom. At equal Y the point
                    // nearer the bar end wins: at the left end, (0, 200) beats (40, 200).
                    auto better = [&](const TAKLine* cur, bool greater) {
                        if (cur == nullptr)
                            return true;
                        if (std::fabs(l.Y - cur->Y) <= kEps)
                            return std::fabs(l.X - E) < std::fabs(cur->X - E);
                        return greater ? l.Y > cur->Y : l.Y < cur->Y;
                    };
                    if (better(top, true))
                        top = &l;
                    if (better(bottom, false))
                        bottom = &l;
                }
            }
            if (top != nullptr && bottom != nullptr) {
                // The top web point belongs to face o and the bottom one to face u. The pointers
                // lead into blocks_, which stays unchanged while the table is filled.
                const std::pair<const TCutSegment*, double> targets[] = {{&o, top->X}, {&u, bottom->X}};
                for (const auto& [s, target] : targets) {
                    if (!s->Exists || s->IsDiagonal)
                        continue;
                    // The lower end of the flange cut is brought to the target, and Shift moves
                    // the other end by the same amount. A target of 40 with the lower end at 0
                    // shifts the flange by 40.
                    const double lower = LowerEndX(*s);
                    if (std::fabs(target - lower) > tol_)
                        Shift(*s, target - lower);
                }
            }
        } else if (flange && o.Exists && u.Exists) {
            const double xo = LowerEndX(o), xu = LowerEndX(u);
            for (const TCutSegment* s : {&v, &h}) {
                if (!s->Exists || s->IsDiagonal)
                    continue;
                // The two Y values cannot be equal, as FindEndCut accepts only pairs whose Y
                // differs by more than the tolerance.
                const bool firstUpper = s->Y1 > s->Y2;
                const double upX = firstUpper ? s->X1 : s->X2, upY = firstUpper ? s->Y1 : s->Y2;
                const double loX = firstUpper ? s->X2 : s->X1, loY = firstUpper ? s->Y2 : s->Y1;
                // Uses point keys because the two ends need different X: a web cut at X 0 with
                // flange cuts at 0 and 30 keeps its upper end and moves the lower one to 30. A
                // value key would move both alike.
                auto move = [&](double x, double y, double nx) {
                    const double d = std::fabs(nx - x);
                    if (d > tol_ && d <= maxShift_)
                        SetPoint(s->Face, x, y, nx);
                };
                move(upX, upY, xo);
                move(loX, loY, xu);
            }
        }
    }

private:
    TCutSegment Find(bool isLeft, const char* face) const
    {
        return TNC1TorchConverter::FindEndCut(blocks_, info_, tol_, isLeft, face);
    }

    // Prefers a when both are diagonal. The result points at an argument, so callers must pass
    // named segments that outlive it.
    static const TCutSegment* Diagonal(const TCutSegment& a, const TCutSegment& b)
    {
        if (a.Exists && a.IsDiagonal)
            return &a;
        if (b.Exists && b.IsDiagonal)
            return &b;
        return nullptr;
    }

    // The mean centre of the two cuts, or the centre of the one that exists.
    static std::optional<double> Position(const TCutSegment& a, const TCutSegment& b)
    {
        if (a.Exists && b.Exists)
            return (a.CenterX + b.CenterX) / 2.0;
        if (a.Exists)
            return a.CenterX;
        if (b.Exists)
            return b.CenterX;
        return std::nullopt;
    }

    static double LowerEndX(const TCutSegment& s) { return s.Y2 >= s.Y1 ? s.X1 : s.X2; }

    // Finds the first bevelled point of the face, in file order, within the tolerance in X and Y
    // of either end of the cut; the pointer leads into blocks_.
    const TAKLine* BevelNear(const TCutSegment& s, const char* face) const
    {
        if (!s.Exists)
            return nullptr;
        for (const auto& b : blocks_) {
            if (LowerFace(b.Face) != face)
                continue;
            for (const auto& l : b.Lines) {
                if (!(l.HasAngle && std::fabs(l.Angle) > kEps))
                    continue;
                auto near = [&](double x, double y) {
                    return std::fabs(l.X - x) <= tol_ && std::fabs(l.Y - y) <= tol_;
                };
                if (near(s.X1, s.Y1) || near(s.X2, s.Y2))
                    return &l;
            }
        }
        return nullptr;
    }

    // Enters value keys, so other points of the face that print the same X move too and a straight
    // edge stays straight. A missing cut, a negligible shift or one beyond maxShift_ enters
    // nothing.
    void Shift(const TCutSegment& s, double shift)
    {
        if (!s.Exists || !(std::fabs(shift) > kEps && std::fabs(shift) <= maxShift_))
            return;
        for (double x : {s.X1, s.X2})
            if (std::fabs(shift) > kEps)
                table_[ValueKey(s.Face, x)] = x + shift;
    }

    void SetPoint(const std::string& face, double x, double y, double nx)
    {
        if (std::fabs(nx - x) > kEps)
            table_[PointKey(face, x, y)] = nx;
    }

    // Blocks, profile and table are held by reference and must outlive the corrector.
    const std::vector<TAKBlock>& blocks_;
    const TProfileInfo& info_;
    double tol_;
    double maxShift_ = 25.0;
    TNC1TorchConverter::TCorrections& table_;
};

// The points of one AK block rewritten with their corrections and bevel offsets.
std::vector<std::string> RewriteBlockLines(const std::vector<std::string>& block,
                                           const TNC1TorchConverter::TCorrections& table, const TProfileInfo& info)
{
    struct TPoint {
        size_t line;
        TAKLine ak;
        // X after the table lookup. It stays fixed during the bevel loop, so offsets do not build
        // on one another.
        double looked;
        // X that will be written: looked, plus at most one bevel offset.
        double working;
        // Set once an offset was applied, so that a neighbouring bevel on a flange does not drag
        // the point along again.
        bool moved = false;
    };
    std::vector<TPoint> pts;
    for (size_t i = 0; i < block.size(); ++i) {
        TAKLine ak;
        if (TNC1TorchConverter::ParseAKLine(block[i], ak))
            pts.push_back(TPoint{i, ak, ak.X, ak.X});
    }
    if (pts.empty())
        return block;
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    for (auto& p : pts) {
        // The exact point wins over the value key; with neither, the point keeps the X it was read
        // with.
        if (auto it = table.find(PointKey(p.ak.Face, p.ak.X, p.ak.Y)); it != table.end())
            p.looked = it->second;
        else if (auto jt = table.find(ValueKey(p.ak.Face, p.ak.X)); jt != table.end())
            p.looked = jt->second;
        p.working = p.looked;
        // The extremes of the corrected X tell the bevel step which way leads into the part.
        minX = std::min(minX, p.looked);
        maxX = std::max(maxX, p.looked);
    }
    const int n = static_cast<int>(pts.size());
    auto samePlace = [](const TAKLine& a, const TAKLine& b) {
        return std::fabs(a.X - b.X) <= kEps && std::fabs(a.Y - b.Y) <= kEps;
    };
    // A closed contour repeats its first point; moving the copies together keeps it closed. The
    // offset is added to looked, so a second call replaces the first and does not add to it.
    auto moveWithCopies = [&](int k, double s) {
        for (auto& q : pts)
            if (q.ak.Face == pts[static_cast<size_t>(k)].ak.Face && samePlace(q.ak, pts[static_cast<size_t>(k)].ak)) {
                q.working = q.looked + s;
                q.moved = true;
            }
    };
    for (int i = 0; i < n && pts.size() <= kMaxBevelBlockPoints; ++i) {
        const TPoint& p = pts[static_cast<size_t>(i)];
        const std::string& face = p.ak.Face;
        const double angle = p.ak.HasAngle ? p.ak.Angle : 0.0;
        const bool web = face == "v";
        // On face v a bevel of either sign counts; on the other faces only a negative angle does.
        if (!web && !(angle < -kEps))
            continue;
        double depth = 0.0;
        if (table.count(SkipKey(face, p.ak.X, p.ak.Y)) == 0) {
            // The bevel depth is the web thickness on v and the size of the line's fifth value
            // elsewhere. It stays 0, which means no offset, when that value is absent or the point
            // carries a skip mark.
            if (web)
                depth = p.ak.HasAngle && std::fabs(angle) > kEps && info.WebThickness > 0.0 ? info.WebThickness : 0.0;
            else
                depth = angle < -kEps && p.ak.HasExtra && std::fabs(p.ak.Extra) > kEps ? std::fabs(p.ak.Extra) : 0.0;
        }
        if (depth == 0.0)
            continue;
        // Depth 10 at 45 degrees gives an offset of 10; depth 8 at 30 degrees gives about 4.62.
        const double offset = depth * std::tan(std::fabs(angle) * kPi / 180.0);
        // Moves the point away from the nearer extreme, into the part. With X from 0 to 1000 and
        // an offset of 10, a point at 1000 goes to 990 and one at 0 to 10; at equal distance the
        // offset is subtracted.
        const double target =
            std::fabs(p.looked - minX) >= std::fabs(p.looked - maxX) ? p.looked - offset : p.looked + offset;
        const double s = target - p.looked;
        if (face == "o" || face == "u") {
            moveWithCopies(i, s);
            // The contour is taken as a ring, so the first point's predecessor is the last one. On
            // a flange one neighbour moves with the bevelled point, which keeps the edge between
            // them at its slope.
            const int prev = (i - 1 + n) % n, next = (i + 1) % n;
            auto eligible = [&](int k) {
                const TAKLine& q = pts[static_cast<size_t>(k)].ak;
                // A copy of the same point is no neighbour, and a point with a bevel of its own
                // gets its offset on its own turn.
                return !samePlace(q, p.ak) && !(q.HasAngle && std::fabs(q.Angle) > kEps);
            };
            const bool ep = eligible(prev), en = eligible(next);
            int chosen = -1;
            if (ep && en) {
                // With two candidates, the one at the same original X is the other end of a
                // straight cut. If both or neither lie there, the nearer one is taken, and the
                // previous one at equal distance.
                const bool sp = std::fabs(pts[static_cast<size_t>(prev)].ak.X - p.ak.X) <= kEps;
                const bool sn = std::fabs(pts[static_cast<size_t>(next)].ak.X - p.ak.X) <= kEps;
                if (sp != sn) {
                    chosen = sp ? prev : next;
                } else {
                    auto dist = [&](int k) {
                        const TAKLine& q = pts[static_cast<size_t>(k)].ak;
                        return std::hypot(q.X - p.ak.X, q.Y - p.ak.Y);
                    };
                    chosen = dist(prev) <= dist(next) ? prev : next;
                }
            } else if (ep) {
                chosen = prev;
            } else if (en) {
                chosen = next;
            }
            if (chosen >= 0 && !pts[static_cast<size_t>(chosen)].moved)
                moveWithCopies(chosen, s);
        } else {
            // On v and h the whole column moves: a 45 degree bevel at X 1000 with an 8 thick web
            // brings the face's points at 1000 to 992, whatever their Y.
            const double lx = p.looked;
            for (auto& q : pts)
                if (q.ak.Face == face && std::fabs(q.looked - lx) <= kEps) {
                    q.working = q.looked + s;
                    q.moved = true;
                }
        }
    }
    // Starting from a copy keeps lines that are no points exactly as they were; point lines are
    // printed anew even if nothing moved.
    std::vector<std::string> out = block;
    for (const auto& p : pts)
        out[p.line] = TNC1TorchConverter::FormatAKLine(p.ak, p.working);
    return out;
}

// Text longer than the width is kept whole, so a large number widens its column but loses no
// digits.
std::string RightAligned(const std::string& s, size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

} // namespace

// CR LF, a lone CR and a lone LF each end one line. Empty lines inside the text are kept, but a
// final line end adds none: "a", LF, LF, "b", LF gives "a", "" and "b".
std::vector<std::string> TNC1TorchConverter::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(cur);
            cur.clear();
            pending = false;
        } else {
            cur.push_back(ch);
            pending = true;
        }
    }
    if (pending)
        lines.push_back(cur);
    return lines;
}

// Serves both the output and the table keys, so changing the number of decimals changes which
// points share a correction.
std::string TNC1TorchConverter::FormatNumber(double v)
{
    if (!std::isfinite(v))
        v = 0.0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    // A tiny negative value such as -0.001 prints as "-0.00"; without this it would get another
    // key than 0.
    if (s == "-0.00")
        s = "0.00";
    return s;
}

// Reads face, X with a directly attached u, Y and Z, then optionally an angle and one more number,
// blanks before each. On false, out is untouched, and RewriteBlockLines passes the line through
// unchanged.
bool TNC1TorchConverter::ParseAKLine(std::string_view line, TAKLine& out)
{
    size_t i = SkipBlanks(line, 0);
    if (i >= line.size() || !IsFace(line[i]))
        return false;
    TAKLine ak;
    ak.Face = std::string(1, Lower(line[i]));
    ++i;
    std::string_view tokens[5];
    for (int k = 0; k < 5; ++k) {
        const size_t before = i;
        i = SkipBlanks(line, i);
        if (i == before || i >= line.size()) {
            if (k < 3)
                return false;
            break;
        }
        size_t pos = i;
        std::string_view token;
        if (!ScanNumber(line, pos, token)) {
            if (k < 3)
                return false;
            // Going back before the blanks leaves the unread text in place, so the end-of-line
            // test below refuses the line and a trailing remark is not lost in rewriting.
            i = before;
            break;
        }
        tokens[k] = token;
        i = pos;
        if (k == 0) {
            if (i >= line.size() || (line[i] != 'u' && line[i] != 'U'))
                return false;
            ++i;
        }
    }
    if (SkipBlanks(line, i) != line.size())
        return false;
    ak.X = ReadNumber(tokens[0]);
    ak.Y = ReadNumber(tokens[1]);
    ak.Z = ReadNumber(tokens[2]);
    if (!tokens[3].empty()) {
        ak.HasAngle = true;
        ak.Angle = ReadNumber(tokens[3]);
    }
    if (!tokens[4].empty()) {
        ak.HasExtra = true;
        ak.Extra = ReadNumber(tokens[4]);
    }
    out = ak;
    return true;
}

// The X to print comes as a separate argument, since line.X still holds the value that was read;
// the other values are printed as parsed.
std::string TNC1TorchConverter::FormatAKLine(const TAKLine& line, double x)
{
    std::string s = "  " + line.Face + " " + RightAligned(FormatNumber(x), 8) + "u " +
                    RightAligned(FormatNumber(line.Y), 8) + " " + RightAligned(FormatNumber(line.Z), 6);
    if (line.HasAngle)
        s += " " + RightAligned(FormatNumber(line.Angle), 6);
    if (line.HasExtra)
        s += " " + RightAligned(FormatNumber(line.Extra), 6);
    return s;
}

TProfileInfo TNC1TorchConverter::ReadProfileInfo(const std::vector<std::string>& lines)
{
    TProfileInfo info;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string t = UpperAscii(TrimControl(lines[i]));
        if (t == "I" || t == "U") {
            info.ProfileType = t;
            break;
        }
    }
    if (i >= lines.size())
        return info;
    // The order of these pointers is the order in which the values are expected in the text.
    double* fields[] = {&info.Length, &info.Height, &info.Width, &info.FlangeThickness, &info.WebThickness};
    int count = 0;
    for (size_t k = i + 1; k < lines.size() && count < 5; ++k) {
        const std::string_view t = TrimControl(lines[k]);
        // These lines end the search early; another line without a number is merely passed over.
        if (t.empty() || t == "-" || UpperAscii(t) == "AK")
            break;
        if (const auto v = FirstNumber(t)) {
            *fields[count++] = *v;
            if (count == 5)
                info.Found = true;
        }
    }
    return info;
}

// Its block limits must agree with those of RewriteAKBlocks, or corrections would be measured on
// other points than those rewritten.
std::vector<TAKBlock> TNC1TorchConverter::ParseAKBlocks(const std::vector<std::string>& lines)
{
    std::vector<TAKBlock> blocks;
    TAKBlock current;
    bool collecting = false;
    // Stores the block under the face of its first point and starts a fresh one. A block without a
    // readable point is dropped.
    auto close = [&] {
        if (!current.Lines.empty()) {
            current.Face = current.Lines.front().Face;
            blocks.push_back(std::move(current));
        }
        current = TAKBlock{};
    };
    for (const auto& line : lines) {
        const std::string_view t = TrimControl(line);
        if (UpperAscii(t) == "AK") {
            close();
            collecting = true;
            continue;
        }
        if (const size_t face = SameLineHeader(line); face != std::string_view::npos) {
            close();
            collecting = true;
            TAKLine ak;
            if (ParseAKLine(HeaderRest(line, face), ak))
                current.Lines.push_back(ak);
            continue;
        }
        if (IsBlockName(t)) {
            close();
            collecting = false;
            continue;
        }
        TAKLine ak;
        if (collecting && ParseAKLine(line, ak))
            current.Lines.push_back(ak);
    }
    // The last block may run to the end of the text with no block name after it.
    close();
    return blocks;
}

// Among neighbouring points whose Y differs by more than the tolerance, picks the pair whose mean
// X is nearest the bar end. For length 1000, the pair (1000, 0) and (940, 200) has mean 970 and
// distance 30, and is diagonal as X differs by 60.
TCutSegment TNC1TorchConverter::FindEndCut(const std::vector<TAKBlock>& blocks, const TProfileInfo& info,
                                           double tolerance, bool isLeft, const std::string& face)
{
    TCutSegment best;
    const double E = isLeft ? 0.0 : info.Length;
    double bestDistance = std::numeric_limits<double>::infinity();
    const std::string f = LowerFace(face);
    for (const auto& b : blocks) {
        if (LowerFace(b.Face) != f || b.Lines.size() < 2)
            continue;
        // The step from the last point back to the first is examined only when the contour repeats
        // its first point.
        for (size_t j = 0; j + 1 < b.Lines.size(); ++j) {
            const TAKLine& a = b.Lines[j];
            const TAKLine& c = b.Lines[j + 1];
            if (!(std::fabs(c.Y - a.Y) > tolerance))
                continue;
            const double m = (a.X + c.X) / 2.0;
            if (isLeft ? !(m <= info.Length / 2.0) : !(m >= info.Length / 2.0))
                continue;
            const double d = std::fabs(m - E);
            // The strict comparison keeps the first of equally near pairs.
            if (d < bestDistance) {
                bestDistance = d;
                best = TCutSegment{true, f, isLeft, a.X, a.Y, c.X, c.Y, m, std::fabs(c.X - a.X) > tolerance};
            }
        }
    }
    return best;
}

TNC1TorchConverter::TCorrections TNC1TorchConverter::BuildCorrections(const std::vector<TAKBlock>& blocks,
                                                                      const TProfileInfo& info, double tolerance)
{
    TCorrections table;
    TCorrector c(blocks, info, tolerance, table);
    // The right end comes second, so its value stands where both ends enter the same key.
    if (info.ProfileType == "I") {
        c.CorrectI(true);
        c.CorrectI(false);
    } else if (info.ProfileType == "U") {
        c.CorrectU(true);
        c.CorrectU(false);
    }
    return table;
}

std::vector<std::string> TNC1TorchConverter::RewriteAKBlocks(const std::vector<std::string>& lines,
                                                             const TCorrections& corrections, const TProfileInfo& info)
{
    std::vector<std::string> out;
    out.reserve(lines.size() + 4);
    const size_t n = lines.size();
    size_t i = 0;
    while (i < n) {
        const std::string_view t = TrimControl(lines[i]);
        std::vector<std::string> block;
        if (UpperAscii(t) == "AK") {
            out.push_back(lines[i]);
            ++i;
        } else if (const size_t face = SameLineHeader(lines[i]); face != std::string_view::npos) {
            // A header sharing its line with the first point is written as two lines, so the
            // output can have more lines than the input.
            out.emplace_back("AK");
            block.push_back(HeaderRest(lines[i], face));
            ++i;
        } else {
            out.push_back(lines[i]);
            ++i;
            continue;
        }
        // Stops on the next header or block name without consuming it; the outer loop then treats
        // that line as a header or copies it.
        while (i < n && !IsBlockName(TrimControl(lines[i])) && SameLineHeader(lines[i]) == std::string_view::npos)
            block.push_back(lines[i++]);
        for (auto& l : RewriteBlockLines(block, corrections, info))
            out.push_back(std::move(l));
    }
    return out;
}

// Throws ENc1TorchConversion for blank text or an incomplete profile header. Whatever line ends
// came in, each output line ends in CR LF, the last one too.
std::string TNC1TorchConverter::ConvertText(const std::string& SourceText)
{
    if (TrimControl(SourceText).empty())
        throw ENc1TorchConversion("The NC1 source text is empty.");
    const std::vector<std::string> lines = SplitLines(SourceText);
    const TProfileInfo info = ReadProfileInfo(lines);
    if (!info.Found)
        throw ENc1TorchConversion("Could not read the profile type and thickness values from the ST block.");
    const std::vector<TAKBlock> blocks = ParseAKBlocks(lines);
    const TCorrections corrections = BuildCorrections(blocks, info, kTolerance);
    std::string out;
    for (const auto& l : RewriteAKBlocks(lines, corrections, info))
        out += l + "\r\n";
    return out;
}

std::string ConvertNC1ForTorch(const std::string& Text)
{
    TNC1TorchConverter converter;
    return converter.ConvertText(Text);
}

// Joins the lines only to run the same conversion, and its exceptions pass through; an empty list
// throws as empty text does. The result may be longer than the input, so lines cannot be matched
// by index.
std::vector<std::string> ConvertNC1ForTorch(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return TNC1TorchConverter::SplitLines(ConvertNC1ForTorch(text));
}

} // namespace vltp
