#pragma once
// The cut angle edits of the tube and pipe designers (left and right cut, seen from the
// front U and from the top V).
#include <string>
#include <utility>

class QLineEdit;

// The notice's fixed text; "%1" is the list of the edits set to "0.0", each named by its view
// and caption as the window shows them.
inline constexpr const char* kCutAnglesClearedNotice =
    "%1 set to 0.0: front and top view angles combine only as the front view's left cut with the top "
    "view's right cut.";

// A value typed into one cut angle edit sets to "0.0" those it does not combine with: only
// the front view's two, the top view's two, or the left cut from the front with the right
// cut from the top combine. Only a non-zero typed value clears, and only edits that hold a
// non-zero value are touched; merely entering an edit (Tab, a click) changes nothing, so a
// value once typed stays until another typed value excludes it. Returns the notice that
// names the edits set to "0.0", empty when none was.
std::string ClearUncombinedCutAngles(QLineEdit* typed, QLineEdit* leftU, QLineEdit* rightU, QLineEdit* leftV,
                                     QLineEdit* rightV);

// The notice of the last typed angle that set others to "0.0": it stays while that edit is
// typed in, and goes with a typed value in another angle edit or with Clear.
class TCutAngleNotice {
public:
    void Typed(QLineEdit* typed, std::string notice)
    {
        if (!notice.empty()) {
            text_ = std::move(notice);
            edit_ = typed;
        } else if (typed != edit_)
            Clear();
    }
    void Clear()
    {
        text_.clear();
        edit_ = nullptr;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    QLineEdit* edit_ = nullptr;
};
