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

std::map<QOpenGLContext*, std::unique_ptr<TBitmapFont>>& Fonts()
{
    static std::map<QOpenGLContext*, std::unique_ptr<TBitmapFont>> fonts;
    return fonts;
}
int gBuildCount = 0;

} // namespace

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
        if (QOpenGLContext::currentContext() != ctx)
            found->second->base_ = 0; // nothing to delete on another context
        all.erase(found);
    });
    return raw;
}

TBitmapFont* TBitmapFont::ForCurrentContextAtHeight(int pixelHeight, const QString& face)
{
    TBitmapFont* font = ForCurrentContext(pixelHeight, face);
    const int wanted = pixelHeight < 1 ? 1 : pixelHeight;
    if (!font || font->pixelHeight_ == wanted)
        return font;
    // The context is current: its old lists go, new ones take their place.
    glDeleteLists(font->base_, kGlyphCount);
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
    if (base_ != 0 && QOpenGLContext::currentContext())
        glDeleteLists(base_, kGlyphCount);
}

bool TBitmapFont::build(const QString& face, int pixelHeight)
{
    const GLuint base = glGenLists(kGlyphCount);
    if (base == 0)
        return false;
    base_ = base;
    pixelHeight_ = pixelHeight;

    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font);
    const int ascent = fm.ascent();
    const int height = std::max(1, fm.ascent() + fm.descent());

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> bits;
    for (int k = 0; k < kGlyphCount; ++k) {
        const QChar ch(static_cast<char16_t>(kFirstCode + k));
        const int advance = fm.horizontalAdvance(ch);
        const int width = std::max({1, advance, fm.boundingRect(ch).right() + 1});
        QImage image(width, height, QImage::Format_Grayscale8);
        image.fill(0);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(0, ascent, QString(ch));
        }
        // glBitmap rows run bottom to top, eight pixels a byte, the first pixel in the
        // highest bit.
        const int rowBytes = (width + 7) / 8;
        bits.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            const uchar* row = image.constScanLine(height - 1 - y);
            for (int x = 0; x < width; ++x)
                if (row[x] > 127)
                    bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<GLubyte>(0x80u >> (x % 8));
        }
        glNewList(base + static_cast<GLuint>(k), GL_COMPILE);
        glBitmap(width, height, 0.0f, static_cast<GLfloat>(fm.descent()), static_cast<GLfloat>(advance), 0.0f,
                 bits.data());
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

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
    const std::string codes = FontListCodes(text);
    if (codes.empty())
        return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(base_ - kFirstCode);
    glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glPopAttrib();
}
