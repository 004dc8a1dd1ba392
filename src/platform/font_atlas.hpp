#pragma once
// Glyphs as signed-distance fields in one single-channel atlas, so a single bake serves every text
// size crisply (big wall numbers and small HUD labels alike). The main font comes first; later fonts
// fill in glyphs it lacks (the Korean texts). Glyphs are baked the first time they are laid out.
// No GL here: the atlas is plain memory that the text renderer uploads when it changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ls::platform {

enum class TextAlign { Left, Center, Right };

// One glyph's quad in layout space (pixels, y down from the top of the text box) with its atlas
// rectangle in atlas pixels (the atlas may grow between layout and drawing; pixels stay valid).
struct TextQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<TextQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // lines * line height
};

class FontAtlas {
  public:
    static constexpr float kBaseSize = 56.0f;  // em size the distance fields are baked at
    static constexpr int kPadding = 8;         // distance range in base pixels around each glyph
    static constexpr int kMaxAtlasSize = 4096;

    struct Glyph {
        bool inAtlas = false;  // false for blanks and when the atlas is full
        int x = 0, y = 0, w = 0, h = 0;
        float xOffset = 0, yOffset = 0;  // bitmap top-left relative to pen and baseline, base px
        float advance = 0;
        int font = 0;
        int index = 0;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    FontAtlas(FontAtlas&&) noexcept;
    FontAtlas& operator=(FontAtlas&&) noexcept;

    // Loads the main font and any fallbacks; the main font is required, a fallback that cannot
    // be read is reported in `warning` and skipped. False with `error` set when the main font fails.
    bool load(const std::string& mainPath, const std::vector<std::string>& fallbackPaths, std::string& error,
              std::string& warning);
    // DejaVu Sans Bold plus a Nanum font, searched in searchDirs().
    bool loadDefault(std::string& error, std::string& warning);

    // LANESMASH_FONT_DIR first (when set), then the usual Debian font folders.
    static std::vector<std::string> searchDirs();
    // The first existing dir/name over names (outer) and dirs (inner); empty when none exists.
    static std::string findFont(const std::vector<std::string>& names, const std::vector<std::string>& dirs);

    bool loaded() const { return !fonts_.empty(); }
    int fontCount() const { return int(fonts_.size()); }
    // Index of the font that draws `codepoint`: the first that has it, else 0 (its missing-glyph box).
    int fontFor(char32_t codepoint) const;

    const Glyph& glyph(char32_t codepoint);
    // Bakes these glyphs now (those not yet in the atlas), on several threads, placed in this order.
    void bake(std::u32string_view codepoints);
    TextLayout layout(std::string_view utf8, float sizePx, TextAlign align = TextAlign::Left);
    float lineHeight(float sizePx) const;
    float ascent(float sizePx) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Bumped whenever pixels change, so the renderer knows to upload.
    std::uint64_t revision() const { return revision_; }
    bool full() const { return full_; }

  private:
    struct Font;
    struct Bitmap {
        unsigned char* sdf = nullptr;  // stbtt's, freed by store()
        int w = 0, h = 0, xOffset = 0, yOffset = 0;
    };
    bool place(int w, int h, int& x, int& y);
    Glyph describe(char32_t codepoint) const;        // font, index and advance
    Bitmap distanceField(const Glyph& glyph) const;  // safe to call from several threads at once
    const Glyph& store(char32_t codepoint, Glyph glyph, const Bitmap& bitmap);

    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 1024, height_ = 512;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::uint64_t revision_ = 0;
    bool full_ = false;
};

}  // namespace ls::platform
