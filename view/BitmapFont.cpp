/*
 * Draws text in OpenGL through display lists that each hold one glyph as a bitmap. A map keeps one
 * font per context; it is built on the first request, can be rebuilt at another height and is
 * removed when its context goes away. Print sends codes 32 to 127 in runs through the list base
 * and has ExtraGlyph compile a list for any other printable character when it first appears. The
 * font's own context must be current for building, printing and deleting.
 */
#include "view/BitmapFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <GL/gl.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 96;

// List numbers mean something just within their context, hence the key. The map owns the fonts, so
// pointers handed out end with their entry.
std::map<QOpenGLContext*, std::unique_ptr<TBitmapFont>>& Fonts()
{
    static std::map<QOpenGLContext*, std::unique_ptr<TBitmapFont>> fonts;
    return fonts;
}
int gBuildCount = 0;

QFont BitmapGlyphFont(const QString& face, int pixelHeight)
{
    QFont font(face);
    font.setPixelSize(pixelHeight);
    // Without smoothing the pixels are close to pure black or white, which suits the one-bit
    // threshold below.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Compiles list `list`: the glyph of `glyph` (one character, a surrogate pair at most)
// drawn by glBitmap, the raster position advanced by its width.
void CompileBitmapGlyphList(GLuint list, const QFont& font, const QString& glyph)
{
    const QFontMetrics fm(font);
    const int ascent = fm.ascent();
    const int height = std::max(1, fm.ascent() + fm.descent());
    // The rows below are packed to whole bytes: a glyph 9 pixels wide takes 2 bytes a row, where
    // an alignment of 4 would make GL read 4. The old setting is put back at the end.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int advance = fm.horizontalAdvance(glyph);
    // Ink may reach past the advance, so the wider of the two counts; at least 1 keeps the image
    // valid for a glyph without width.
    const int width = std::max({1, advance, fm.boundingRect(glyph).right() + 1});
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(0);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(0, ascent, glyph);
    }
    // glBitmap rows run bottom to top, eight pixels a byte, the first pixel in the highest
    // bit.
    const int rowBytes = (width + 7) / 8;
    std::vector<GLubyte> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // The image is read from its bottom row up. Pixel x = 10 goes into byte 1 as 0x20.
        const uchar* row = image.constScanLine(height - 1 - y);
        for (int x = 0; x < width; ++x)
            if (row[x] > 127)
                bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<GLubyte>(0x80u >> (x % 8));
    }
    glNewList(list, GL_COMPILE);
    // The descent as origin puts the baseline at the raster position. GL copies the bits while
    // compiling, so the vector may go afterwards.
    glBitmap(width, height, 0.0f, static_cast<GLfloat>(fm.descent()), static_cast<GLfloat>(advance), 0.0f, bits.data());
    glEndList();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace

// Height and face count just for the first call in a context; later calls return the existing font
// whatever they ask for. Null when no context is current or no lists can be had.
TBitmapFont* TBitmapFont::ForCurrentContext(int pixelHeight, const QString& face)
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (!ctx)
        return nullptr;
    auto& fonts = Fonts();
    auto it = fonts.find(ctx);
    if (it != fonts.end())
        return it->second.get();
    std::unique_ptr<TBitmapFont> font(new TBitmapFont());
    if (!font->build(face, pixelHeight < 1 ? 1 : pixelHeight))
        return nullptr;
    ++gBuildCount;
    TBitmapFont* raw = font.get();
    fonts.emplace(ctx, std::move(font));
    // The lists go with their context; the context is current while this signal runs
    // for the views of this program (they make it current before they release it).
    QObject::connect(ctx, &QOpenGLContext::aboutToBeDestroyed, ctx, [ctx] {
        auto& all = Fonts();
        auto found = all.find(ctx);
        if (found == all.end())
            return;
        if (QOpenGLContext::currentContext() != ctx) {
            found->second->base_ = 0; // nothing to delete on another context
            found->second->extra_.clear();
        }
        // Erasing runs the destructor, which deletes the lists unless base_ was set to 0 above.
        all.erase(found);
    });
    return raw;
}

// Compares the height alone, so another face at the same height keeps the old glyphs. A rebuild
// reuses the object and earlier pointers stay valid, but a failed one destroys it.
TBitmapFont* TBitmapFont::ForCurrentContextAtHeight(int pixelHeight, const QString& face)
{
    TBitmapFont* font = ForCurrentContext(pixelHeight, face);
    const int wanted = pixelHeight < 1 ? 1 : pixelHeight;
    if (!font || font->pixelHeight_ == wanted)
        return font;
    // The context is current: its old lists go, new ones take their place.
    glDeleteLists(font->base_, kGlyphCount);
    font->DeleteExtraGlyphs();
    // If build fails, the destructor must not delete the same lists again.
    font->base_ = 0;
    if (!font->build(face, wanted)) {
        Fonts().erase(QOpenGLContext::currentContext());
        return nullptr;
    }
    ++gBuildCount;
    return font;
}

int TBitmapFont::BuildCount() { return gBuildCount; }

TBitmapFont::~TBitmapFont()
{
    if (base_ != 0 && QOpenGLContext::currentContext()) {
        glDeleteLists(base_, kGlyphCount);
        DeleteExtraGlyphs();
    }
}

bool TBitmapFont::build(const QString& face, int pixelHeight)
{
    const GLuint base = glGenLists(kGlyphCount);
    if (base == 0)
        return false;
    base_ = base;
    pixelHeight_ = pixelHeight;

    const QFont font = BitmapGlyphFont(face, pixelHeight);
    face_ = face;
    for (int k = 0; k < kGlyphCount; ++k)
        CompileBitmapGlyphList(base + static_cast<GLuint>(k), font, QString(QChar(static_cast<char16_t>(kFirstCode + k))));
    return true;
}

// Drops every byte outside 32 to 127, so a multi-byte UTF-8 character vanishes whole.
std::string FontListCodes(const std::string& text)
{
    std::string codes;
    codes.reserve(text.size());
    for (unsigned char c : text)
        if (c >= kFirstCode && c < kFirstCode + kGlyphCount)
            codes.push_back(static_cast<char>(c));
    return codes;
}

void TBitmapFont::Print(const std::string& text) const
{
    if (text.empty() || base_ == 0)
        return;
    glPushAttrib(GL_LIST_BIT);
    // Makes a character's code its own offset: "A" is 65 and calls base_ + 33, the list build made
    // for it. The pushed attribute restores the caller's list base.
    glListBase(base_ - kFirstCode);
    std::string run; // codes 32 to 127 in a row, called at once
    const auto flush = [&run] {
        if (!run.empty())
            glCallLists(static_cast<GLsizei>(run.size()), GL_UNSIGNED_BYTE, run.data());
        run.clear();
    };
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const char32_t code : all.toUcs4()) {
        if (code >= static_cast<char32_t>(kFirstCode) && code < static_cast<char32_t>(kFirstCode + kGlyphCount)) {
            run.push_back(static_cast<char>(code));
            continue;
        }
        if (code < 0xA0 || code == 0xFFFD || !QChar::isPrint(code))
            continue; // control characters and bytes that were no UTF-8
        // Each list moves the raster position, so the waiting run has to be drawn before this
        // glyph. ExtraGlyph may open a new list, so Print must not run while another list is being
        // compiled.
        flush();
        if (const GLuint list = ExtraGlyph(code))
            glCallList(list); // glCallList does not add the list base

    }
    flush();
    glPopAttrib();
}

unsigned TBitmapFont::ExtraGlyph(char32_t code) const
{
    const auto found = extra_.find(code);
    if (found != extra_.end())
        return found->second;
    const GLuint list = glGenLists(1);
    if (list != 0)
        CompileBitmapGlyphList(list, BitmapGlyphFont(face_, pixelHeight_), QString::fromUcs4(&code, 1));
    // A failed allocation is stored as 0 too, so it is not tried again and Print skips that
    // character.
    extra_.emplace(code, list);
    return list;
}

void TBitmapFont::DeleteExtraGlyphs()
{
    if (QOpenGLContext::currentContext())
        for (const auto& [code, list] : extra_)
            if (list != 0)
                glDeleteLists(list, 1);
    extra_.clear();
}
