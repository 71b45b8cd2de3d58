/*
 * Loads fonts by name, size and style through SDL_ttf, then measures text and draws it into white
 * RGBA bitmaps. Load reads the font list on first use, picks and opens a file for the style, and
 * builds a chain of the chosen font followed by its fallbacks. Measuring and drawing both choose a
 * font of that chain for each character and work in runs of one font, so that sizes and pictures
 * agree. The list, the open fonts and the load results, failures included, share one state that
 * lasts until ClearCache.
 */
#include "platform/render/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Resources.h"

namespace platform::render {

using platform::log::Log;

namespace {

// An empty string means that the list names no file for that style. ReadConfig drops a font
// without a regular file, so PickFile can count on Regular.
struct FontFiles {
    std::string Regular, Bold, Italic, BoldItalic;
};

// Read is set even when reading fails, so a bad list is not parsed again until ClearCache. Usable
// is set only when Default is a key of Fonts.
struct Config {
    bool Read = false;
    bool Usable = false;
    std::string Default;
    std::vector<std::string> Fallback;
    std::map<std::string, FontFiles, std::less<>> Fonts;
};

using FontKey = std::tuple<std::string, int, int>;  // file, pixel size, TTF style bits
using FaceKey = std::tuple<std::string, int, int>;  // requested name, pixel size, FontStyle

// Open fonts are held weakly here and strongly by the faces that use them, so a font closes with
// its last face. The cached faces keep theirs open until ClearCache.
struct State {
    Config config;
    std::map<FontKey, std::weak_ptr<TTF_Font>> files;
    std::map<FaceKey, Result<std::shared_ptr<const FontFace>>> faces;
    std::set<std::string, std::less<>> reported;  // problems logged once
};

State& S() {
    static State s;
    return s;
}

PF_STATIC_RESET(FontFace_Reset, [] { FontFace::ClearCache(); });

bool TtfReady(std::string& error) {
    // TTF_Init counts its calls, so it is skipped when the library is already running.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    return true;
}

// Logs a problem once (until the caches are cleared): an error, or a warning for the ones
// that fall back to another font.
void ReportOnce(const std::string& message, bool warning = false) {
    // The message text itself is the key: insert reports false for a repeat, while the same
    // problem with another file or font name is logged separately.
    if (!S().reported.insert(message).second) return;
    if (warning) {
        Log::Warning("{}", message);
    } else {
        Log::Error("{}", message);
    }
}

std::string StringField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

Config ReadConfig() {
    Config c;
    c.Read = true;
    auto text = storage::Resources::LoadText(FontFace::ConfigResource, {".json"});
    if (!text) {
        ReportOnce(fmt::format("fonts: cannot read the font list: {}", text.Message()));
        return c;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value,
    // tested below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        ReportOnce("fonts: the font list is not a JSON object");
        return c;
    }
    c.Default = StringField(json, "default");
    if (auto it = json.find("fallback"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it)
            if (entry.is_string()) c.Fallback.push_back(entry.get<std::string>());
    }
    if (auto it = json.find("fonts"); it != json.end() && it->is_object()) {
        for (const auto& [name, files] : it->items()) {
            if (!files.is_object()) continue;
            FontFiles f{StringField(files, "regular"), StringField(files, "bold"), StringField(files, "italic"),
                        StringField(files, "boldItalic")};
            if (f.Regular.empty()) {
                ReportOnce(fmt::format("fonts: font '{}' has no regular file", name));
                continue;
            }
            c.Fonts.emplace(name, std::move(f));
        }
    }
    // Load falls back to the default font and looks it up without a further check, so a list whose
    // default is missing is unusable as a whole.
    if (c.Default.empty() || !c.Fonts.contains(c.Default)) {
        ReportOnce(fmt::format("fonts: the default font '{}' is not listed", c.Default));
        return c;
    }
    c.Usable = true;
    return c;
}

Config& Cfg() {
    Config& c = S().config;
    if (!c.Read) c = ReadConfig();
    return c;
}

// The file for a style and the TTF style bits still to synthesise.
std::pair<std::string, int> PickFile(const FontFiles& f, FontStyle style) {
    switch (style) {
        case FontStyle::Normal: return {f.Regular, TTF_STYLE_NORMAL};
        case FontStyle::Bold:
            return f.Bold.empty() ? std::pair{f.Regular, TTF_STYLE_BOLD} : std::pair{f.Bold, TTF_STYLE_NORMAL};
        case FontStyle::Italic:
            return f.Italic.empty() ? std::pair{f.Regular, TTF_STYLE_ITALIC} : std::pair{f.Italic, TTF_STYLE_NORMAL};
        case FontStyle::BoldAndItalic:
            // Prefers the real combined file, then a real bold slanted by the library, then a real
            // italic emboldened, and synthesises both only from the regular file.
            if (!f.BoldItalic.empty()) return {f.BoldItalic, TTF_STYLE_NORMAL};
            if (!f.Bold.empty()) return {f.Bold, TTF_STYLE_ITALIC};
            if (!f.Italic.empty()) return {f.Italic, TTF_STYLE_BOLD};
            return {f.Regular, TTF_STYLE_BOLD | TTF_STYLE_ITALIC};
    }
    return {f.Regular, TTF_STYLE_NORMAL};
}

Result<std::shared_ptr<TTF_Font>> OpenFile(const std::string& file, int pixelSize, int ttfStyle) {
    // The style bits belong in the key because TTF_SetFontStyle changes the font object itself;
    // one object shared by two styles would draw both in the style set last.
    FontKey key{file, pixelSize, ttfStyle};
    auto& files = S().files;
    if (auto it = files.find(key); it != files.end()) {
        // An entry whose font has been closed fails to lock. The file is then opened again and the
        // assignment near the end replaces the dead entry.
        if (auto font = it->second.lock()) return font;
    }
    std::string path = file;
    // Only a relative name is resolved as a resource; an absolute path goes to the disk check as
    // it is.
    if (!path.empty() && path.front() != '/') {
        auto resolved = storage::Resources::Resolve(path);
        if (!resolved) return resolved.Err();
        path = resolved->string();
    }
    std::string error;
    if (!TtfReady(error)) return MakeError(ErrorCode::Unsupported, "fonts: cannot start the font library: " + error);
    // Opened and checked here, so a pipe or a device named as a font fails instead of blocking.
    auto opened = storage::Disk::OpenRegularFile(path, storage::Resources::MaxFileBytes);
    if (!opened) return MakeError(opened.Err().Code, "fonts: " + opened.Message());
    std::FILE* stream = ::fdopen(opened->Fd, "rb");
    // fdopen takes over the descriptor only on success, so on failure it must still be closed
    // here.
    if (!stream) {
        ::close(opened->Fd);
        return MakeError(ErrorCode::Io, fmt::format("fonts: cannot read '{}'", path));
    }
    // SDL_TRUE hands the stream over: closing rw closes the file. Until this call succeeds the
    // stream still has to be closed by hand.
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        return MakeError(ErrorCode::Io, fmt::format("fonts: cannot read '{}': {}", path, SDL_GetError()));
    }
    TTF_Font* raw = TTF_OpenFontRW(rw, 1, pixelSize);  // closes rw, and so the file, on failure too
    if (!raw) return MakeError(ErrorCode::NotFound, fmt::format("fonts: cannot open '{}': {}", path, TTF_GetError()));
    TTF_SetFontStyle(raw, ttfStyle);
    std::shared_ptr<TTF_Font> font(raw, [](TTF_Font* f) { TTF_CloseFont(f); });
    files[key] = font;
    return font;
}

// Covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F. These characters have no width and are not drawn, so
// a tab adds no space.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

std::vector<std::u32string> SplitLines(const std::u32string& text) {
    // Starts with one line, so there is always at least one: empty text gives one empty line and
    // "a\n" gives two, the second empty.
    std::vector<std::u32string> lines(1);
    for (char32_t cp : text) {
        if (cp == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

}  // namespace

// Chain must hold at least one font before any method runs, since index 0 is used without a check.
// Glyphs is mutable because const calls fill it as characters are first met.
struct FontFace::Impl {
    std::vector<std::shared_ptr<TTF_Font>> Chain;  // [0]: the face's own font
    struct Glyph {
        int Font = 0;
        int Advance = 0;
    };
    mutable std::unordered_map<char32_t, Glyph> Glyphs;

    // The returned reference stays valid when later characters are added, because an unordered_map
    // does not move its elements on a rehash.
    const Glyph& GlyphOf(char32_t cp) const {
        if (auto it = Glyphs.find(cp); it != Glyphs.end()) return it->second;
        Glyph g;
        if (IsControl(cp)) return Glyphs.emplace(cp, g).first->second;
        g.Font = 0;
        // The first font with the character wins, so chain order is preference order. If none has
        // it, Font stays 0 and the face's own font supplies its missing-glyph shape.
        for (std::size_t i = 0; i < Chain.size(); ++i) {
            if (TTF_GlyphIsProvided32(Chain[i].get(), cp)) {
                g.Font = static_cast<int>(i);
                break;
            }
        }
        int advance = 0;
        if (TTF_GlyphMetrics32(Chain[static_cast<std::size_t>(g.Font)].get(), cp, nullptr, nullptr, nullptr, nullptr,
                               &advance) == 0)
            g.Advance = std::max(0, advance);
        return Glyphs.emplace(cp, g).first->second;
    }

    // The width the line is drawn with: each piece of neighbouring glyphs of one font as the
    // font library lays it out (its own kerning and sub-pixel advances, which can exceed the
    // sum of the rounded advances by several pixels on a long line).
    int LineWidth(const std::u32string& line) const {
        int width = 0;
        std::size_t i = 0;
        while (i < line.size()) {
            if (IsControl(line[i])) {
                ++i;
                continue;
            }
            const int font = GlyphOf(line[i]).Font;
            std::string bytes;
            std::size_t j = i;
            // Control characters are left out without ending the run, so "a", tab, "b" is measured
            // as "ab", kerning included. The first character matches its own font, so j always
            // passes i and the outer loop advances.
            for (; j < line.size(); ++j) {
                if (IsControl(line[j])) continue;
                if (GlyphOf(line[j]).Font != font) break;
                Text::AppendUtf8(bytes, line[j]);
            }
            int w = 0, h = 0;
            if (TTF_SizeUTF8(Chain[static_cast<std::size_t>(font)].get(), bytes.c_str(), &w, &h) == 0)
                width += std::max(0, w);
            i = j;
        }
        return width;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
FontFace::~FontFace() = default;

std::string FontFace::DefaultName() {
    Config& c = Cfg();
    return c.Usable ? c.Default : std::string();
}

// Faces that callers still hold go on working, since each owns its fonts. Dropping the config
// makes the next Load read the list again, and clearing the reports lets old problems be logged
// anew.
void FontFace::ClearCache() {
    State& s = S();
    s.faces.clear();
    s.files.clear();
    s.config = Config{};
    s.reported.clear();
}

Result<std::shared_ptr<const FontFace>> FontFace::Load(std::string_view name, int pixelSize, FontStyle style) {
    // Tested before the cache lookup, so bad sizes leave no entries behind.
    if (pixelSize < 1 || pixelSize > MaxPixelSize)
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("fonts: pixel size {} is outside 1..{}", pixelSize, MaxPixelSize));
    // The key holds the name as requested, before any fallback. An empty name and the default
    // font's own name thus get separate faces, which still share open fonts through OpenFile.
    FaceKey key{std::string(name), pixelSize, static_cast<int>(style)};
    if (auto it = S().faces.find(key); it != S().faces.end()) return it->second;

    auto build = [&]() -> Result<std::shared_ptr<const FontFace>> {
        Config& c = Cfg();
        if (!c.Usable) return MakeError(ErrorCode::NotFound, "fonts: no usable font list (resource 'fonts')");
        std::string chosen = name.empty() ? c.Default : std::string(name);
        if (!c.Fonts.contains(chosen)) {
            ReportOnce(fmt::format("fonts: unknown font '{}', using '{}'", chosen, c.Default), true);
            chosen = c.Default;
        }
        // The name must be in c.Fonts, because the find result is used unchecked; the callers
        // below ensure it first.
        auto open = [&](const std::string& fontName) {
            auto [file, bits] = PickFile(c.Fonts.find(fontName)->second, style);
            return OpenFile(file, pixelSize, bits);
        };
        auto own = open(chosen);
        // A font that cannot be opened is replaced by the default once. If the default fails as
        // well, the load fails.
        if (!own && chosen != c.Default) {
            ReportOnce(fmt::format("{} (font '{}'), using '{}'", own.Message(), chosen, c.Default));
            chosen = c.Default;
            own = open(chosen);
        }
        if (!own) {
            std::string message = fmt::format("{} (font '{}')", own.Message(), chosen);
            ReportOnce(message);
            return MakeError(own.Err().Code, std::move(message));
        }
        auto impl = std::make_unique<Impl>();
        impl->Chain.push_back(*own);
        // A fallback that is unlisted or cannot be opened is only skipped with a warning; the face
        // still works with a shorter chain.
        for (const auto& fallback : c.Fallback) {
            if (fallback == chosen) continue;
            if (!c.Fonts.contains(fallback)) {
                ReportOnce(fmt::format("fonts: fallback font '{}' is not listed", fallback), true);
                continue;
            }
            auto font = open(fallback);
            if (!font) {
                ReportOnce(fmt::format("{} (fallback font '{}')", font.Message(), fallback), true);
                continue;
            }
            // Two names may list the same file. OpenFile then returns the same object, so
            // comparing pointers finds the duplicate.
            if (std::find(impl->Chain.begin(), impl->Chain.end(), *font) == impl->Chain.end())
                impl->Chain.push_back(*font);
        }
        TTF_Font* f = impl->Chain.front().get();
        std::shared_ptr<FontFace> face(new FontFace(std::move(impl)));
        face->m_name = chosen;
        face->m_pixelSize = pixelSize;
        face->m_style = style;
        face->m_metrics.Ascent = TTF_FontAscent(f);
        // SDL_ttf gives the descent as a negative number below the baseline; it is stored
        // positive. Ascent 12 and descent -4 become 12 and 4, so the line height is at least 16.
        face->m_metrics.Descent = -TTF_FontDescent(f);
        face->m_metrics.LineHeight = std::max(TTF_FontLineSkip(f), face->m_metrics.Ascent + face->m_metrics.Descent);
        return std::shared_ptr<const FontFace>(std::move(face));
    };
    auto result = build();
    // Errors are stored as well, so a failing font is not retried on each request.
    S().faces.emplace(std::move(key), result);
    return result;
}

bool FontFace::HasGlyph(char32_t codePoint) const {
    if (IsControl(codePoint)) return false;
    int font = m_impl->GlyphOf(codePoint).Font;
    // The font must be asked again, because GlyphOf also answers 0 when no font in the chain has
    // the character.
    return TTF_GlyphIsProvided32(m_impl->Chain[static_cast<std::size_t>(font)].get(), codePoint) != 0;
}

int FontFace::Advance(char32_t codePoint) const { return m_impl->GlyphOf(codePoint).Advance; }

int FontFace::Kerning(char32_t left, char32_t right) const {
    if (IsControl(left) || IsControl(right)) return 0;
    int a = m_impl->GlyphOf(left).Font, b = m_impl->GlyphOf(right).Font;
    // Kerning tables describe pairs within one font, so a pair split across two fonts gets none.
    if (a != b) return 0;
    return TTF_GetFontKerningSizeGlyphs32(m_impl->Chain[static_cast<std::size_t>(a)].get(), left, right);
}

int FontFace::MeasureWidth(std::string_view utf8) const { return m_impl->LineWidth(Text::CodePoints(utf8)); }

glm::ivec2 FontFace::Measure(std::string_view utf8, float lineSpacing) const {
    // Empty text measures zero here, although SplitLines would count one line for it.
    if (utf8.empty()) return {0, 0};
    if (!std::isfinite(lineSpacing)) lineSpacing = 1.0f;
    auto lines = SplitLines(Text::CodePoints(utf8));
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, m_impl->LineWidth(line));
    // The first line takes its full height and only the later ones are scaled: three lines of
    // height 20 at spacing 1.5 give 20 + 2 * 20 * 1.5 = 80.
    float height = LineHeight() + static_cast<float>(lines.size() - 1) * LineHeight() * lineSpacing;
    // A spacing from a file may be huge: the height saturates below INT_MAX instead of wrapping.
    if (!(height < 2.0e9f)) height = 2.0e9f;
    // A negative spacing can push the sum below zero, which counts as 0. Rounding up keeps a
    // fractional last row inside.
    return {widest, static_cast<int>(std::ceil(std::max(height, 0.0f)))};
}

Result<TextBitmap> FontFace::Rasterize(std::string_view utf8, TextAlignment alignment, float lineSpacing) const {
    if (!std::isfinite(lineSpacing)) lineSpacing = 1.0f;
    auto lines = SplitLines(Text::CodePoints(utf8));
    glm::ivec2 size = Measure(utf8, lineSpacing);
    // Empty text becomes a bitmap of no width but one line high, unlike the zero height from
    // Measure.
    if (utf8.empty()) size = {0, LineHeight()};
    // Refuses oversized text before any surface is allocated.
    if (size.x > MaxBitmapSide || size.y > MaxBitmapSide)
        return MakeError(ErrorCode::Limit, fmt::format("fonts: text of {} x {} pixels is larger than {} x {}", size.x,
                                                       size.y, MaxBitmapSide, MaxBitmapSide));

    // Surface is a raw pointer owned by the pieces list, so each return after the first piece is
    // added has to call freeAll.
    struct Piece {
        SDL_Surface* Surface = nullptr;
        int X = 0, Y = 0;  // top-left, relative to the block's top-left
    };
    std::vector<Piece> pieces;
    auto freeAll = [&] {
        for (auto& p : pieces) SDL_FreeSurface(p.Surface);
    };
    // The bounds start as the measured block and grow with each piece, since a surface may stick
    // out of it. A fallback with ascent 20 on a baseline at 16 starts at Y -4, so minY becomes -4.
    int minX = 0, minY = 0, maxX = size.x, maxY = size.y;
    const SDL_Color white{255, 255, 255, 255};

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        int lineWidth = m_impl->LineWidth(line);
        // Each line is placed within the widest one: in a block 100 wide, a line of 60 starts at
        // 0, 20 or 40 for left, centre and right.
        int x = alignment == TextAlignment::Left     ? 0
                : alignment == TextAlignment::Center ? (size.x - lineWidth) / 2
                                                     : size.x - lineWidth;
        int baseline = static_cast<int>(std::lround(static_cast<double>(li) * LineHeight() * lineSpacing)) + Ascent();
        // Runs of neighbouring glyphs drawn by the same font.
        std::size_t i = 0;
        while (i < line.size()) {
            if (IsControl(line[i])) {
                ++i;
                continue;
            }
            int font = m_impl->GlyphOf(line[i]).Font;
            std::u32string run;
            std::size_t j = i;
            for (; j < line.size(); ++j) {
                // Splits runs by the same rule as LineWidth, so the drawn pieces fill the width
                // used for alignment.
                if (IsControl(line[j])) continue;
                if (m_impl->GlyphOf(line[j]).Font != font) break;
                run.push_back(line[j]);
            }
            std::string bytes;
            for (char32_t cp : run) Text::AppendUtf8(bytes, cp);
            TTF_Font* f = m_impl->Chain[static_cast<std::size_t>(font)].get();
            SDL_Surface* surface = TTF_RenderUTF8_Blended(f, bytes.c_str(), white);
            if (!surface && m_impl->LineWidth(run) == 0) {
                // Zero-width characters only (U+200B): the library refuses them, nothing to draw.
                i = j;
                continue;
            }
            if (!surface) {
                freeAll();
                return MakeError(ErrorCode::Unknown, fmt::format("fonts: cannot draw text: {}", TTF_GetError()));
            }
            // The top comes from the ascent of the piece's own font, not the face's, so that
            // glyphs of different fonts sit on one baseline.
            Piece p{surface, x, baseline - TTF_FontAscent(f)};
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X + surface->w);
            maxY = std::max(maxY, p.Y + surface->h);
            pieces.push_back(p);
            // Moves on by the measured width rather than the surface width, which may include
            // overhang and would push later runs too far.
            x += m_impl->LineWidth(run);
            i = j;
        }
    }

    TextBitmap out;
    out.Width = maxX - minX;
    out.Height = maxY - minY;
    // Counted from the top of the grown bitmap: ascent 16 with minY -4 gives 20.
    out.Baseline = Ascent() - minY;
    // The earlier check saw only the measured block; pieces that stick out may have enlarged it
    // past the limit.
    if (out.Width > MaxBitmapSide || out.Height > MaxBitmapSide) {
        freeAll();
        return MakeError(ErrorCode::Limit, fmt::format("fonts: text bitmap {} x {} is larger than {} x {}", out.Width,
                                                       out.Height, MaxBitmapSide, MaxBitmapSide));
    }
    out.Rgba.assign(static_cast<std::size_t>(out.Width) * static_cast<std::size_t>(out.Height) * 4, 0);
    // Colour is white even where alpha stays 0, so filtering between pixels does not blend the
    // glyph edges towards black.
    for (std::size_t px = 0; px < out.Rgba.size(); px += 4) out.Rgba[px] = out.Rgba[px + 1] = out.Rgba[px + 2] = 255;

    for (auto& p : pieces) {
        SDL_Surface* s = p.Surface;
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) continue;
        if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            // Shifts from block to bitmap coordinates: with minY -4, a piece at Y 0 starts in row
            // 4.
            int oy = p.Y - minY + y;
            if (oy < 0 || oy >= out.Height) continue;
            const auto* row = reinterpret_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
            for (int x = 0; x < argb->w; ++x) {
                int ox = p.X - minX + x;
                if (ox < 0 || ox >= out.Width) continue;
                std::uint32_t pixel;
                // ARGB8888 is defined on the whole 32-bit value, so copying it out and shifting by
                // 24 gives alpha on either byte order. Rows are stepped by pitch because they may
                // be padded.
                std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
                auto alpha = static_cast<std::uint8_t>(pixel >> 24);
                auto& dst = out.Rgba[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(out.Width) +
                                      static_cast<std::size_t>(ox)) * 4 + 3];
                // Neighbouring pieces can overlap. Keeping the larger alpha stops the transparent
                // margin of one from erasing the ink of another.
                dst = std::max(dst, alpha);
            }
        }
        if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
        // Only a converted copy is freed here; the original surface belongs to its piece and goes
        // with freeAll.
        if (argb != s) SDL_FreeSurface(argb);
    }
    freeAll();
    return out;
}

glm::vec2 FontFaceMeasurer::Measure(std::string_view font, int pixelSize, FontStyle style, std::string_view text,
                                    float lineSpacing) {
    auto face = FontFace::Load(font, pixelSize, style);
    // Without a usable face the size comes from the fixed-advance calculation, so a caller gets a
    // measurement instead of an error.
    if (!face) return TextMetrics::FixedAdvance(pixelSize, text, lineSpacing);
    glm::ivec2 size = (*face)->Measure(text, lineSpacing);
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

}  // namespace platform::render
