#pragma once
// The bitmap font of the OpenGL views: 96 display lists, one per character code 32 to 127,
// each drawing the glyph of a QFont with glBitmap at the current raster position and
// advancing it by the glyph's width. One builder serves every view; a context gets its
// lists once (the first request builds them, later requests return the same font), and
// they are deleted when the context is about to be destroyed.
//
// All calls need the context current on the calling thread (the GUI thread).
#include <QString>
#include <map>
#include <string>

class QOpenGLContext;

// The list offsets a text calls (its bytes of codes 32 to 127, in order); other bytes have
// no glyph and are left out.
std::string FontListCodes(const std::string& text);

class TBitmapFont {
public:
    // The font of the current context, built on first use with the face and the pixel
    // height (a height below 1 is taken as 1). Null when no context is current or the lists
    // cannot be reserved.
    static TBitmapFont* ForCurrentContext(int pixelHeight, const QString& face = QStringLiteral("Verdana"));
    // The font of the current context at this pixel height (below 1 taken as 1): built on
    // first use, and built again when the context's font has another height (a view whose
    // font follows its size). Null as ForCurrentContext.
    static TBitmapFont* ForCurrentContextAtHeight(int pixelHeight, const QString& face = QStringLiteral("Verdana"));
    // How many fonts were built so far (all contexts); for tests of the once-per-context rule.
    static int BuildCount();

    // The name of the first of the 96 lists.
    unsigned Base() const { return base_; }
    int PixelHeight() const { return pixelHeight_; }
    // Calls one list per character of the UTF-8 text: codes 32 to 127 from the 96 lists,
    // any other printable character from a list of its own made at its first use (the
    // interface languages' letters); control characters and bytes that are no UTF-8 draw
    // nothing.
    void Print(const std::string& text) const;

    ~TBitmapFont();
    TBitmapFont(const TBitmapFont&) = delete;
    TBitmapFont& operator=(const TBitmapFont&) = delete;

private:
    TBitmapFont() = default;
    bool build(const QString& face, int pixelHeight);
    // The list of one character beyond code 127, made at its first use; 0 when none can be.
    unsigned ExtraGlyph(char32_t code) const;
    void DeleteExtraGlyphs();
    unsigned base_ = 0;
    int pixelHeight_ = 0;
    QString face_;
    mutable std::map<char32_t, unsigned> extra_;
};
