/*
 * Draws text from an atlas of signed distance fields made with stb_truetype at one base size and
 * scaled to whatever size is asked for. load() maps the main font and its fallbacks; loadDefault()
 * finds them on disk first. layout() asks glyph() for each character, which on first use describes
 * it, computes its field and stores it in the atlas; bake() does the same ahead of time for a
 * whole set. The glyph cache, the pixels and the shelf position are shared by these paths, so
 * storing happens on the calling thread alone.
 */
#include "platform/font_atlas.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <future>
#include <thread>

#include "engine/resources.hpp"
#include "platform/utf8.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace ls::platform {

// A font file mapped read-only: the pages stb_truetype reads (tables, the glyphs used) are all that
// take memory, not the whole 4-5 MB of the Korean font.
struct FontAtlas::Font {
    // Owned by this struct. stb_truetype keeps a pointer into these bytes in `info`, so the
    // mapping has to live as long as the font is used.
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    stbtt_fontinfo info{};
    // Multiplying font units by this gives pixels at kBaseSize: with 2048 units to the em, an
    // advance of 1024 becomes half of kBaseSize.
    float scale = 1;  // base em size to font units

    Font() = default;
    // A copy would unmap the same pages a second time.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() {
        if (bytes) munmap(const_cast<unsigned char*>(bytes), size);
    }

    bool map(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        // Directories, devices and empty files are refused; a mapping of length zero would fail
        // anyway.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
            ::close(fd);
            return false;
        }
        // The mapping holds its own reference to the file, so the descriptor can be closed
        // straight away, whether or not this worked.
        void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (p == MAP_FAILED) return false;
        // Set only once the mapping exists, so the destructor never unmaps a failed one.
        bytes = static_cast<const unsigned char*>(p);
        size = std::size_t(st.st_size);
        return true;
    }
};

FontAtlas::FontAtlas() {
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);
}
// Defined here, where Font is a complete type, because fonts_ holds unique_ptrs to it.
FontAtlas::~FontAtlas() = default;
FontAtlas::FontAtlas(FontAtlas&&) noexcept = default;
FontAtlas& FontAtlas::operator=(FontAtlas&&) noexcept = default;

bool FontAtlas::load(const std::string& mainPath, const std::vector<std::string>& fallbackPaths,
                     std::string& error, std::string& warning) {
    // Cached glyphs carry indices into the old fonts, so both go together. If the main font then
    // fails to open, the atlas is left without fonts and layout() returns empty results.
    fonts_.clear();
    glyphs_.clear();
    auto open = [](const std::string& path, std::string& why) -> std::unique_ptr<Font> {
        auto f = std::make_unique<Font>();
        if (!f->map(path)) {
            why = "cannot read font " + path;
            return nullptr;
        }
        // stb_truetype trusts its input; check that this is a font at all before handing it over.
        const int offset = f->size >= 12 ? stbtt_GetFontOffsetForIndex(f->bytes, 0) : -1;
        if (offset < 0 || !stbtt_InitFont(&f->info, f->bytes, offset)) {
            why = "not a TrueType font: " + path;
            return nullptr;
        }
        f->scale = stbtt_ScaleForMappingEmToPixels(&f->info, kBaseSize);
        return f;
    };
    std::string why;
    auto main = open(mainPath, why);
    if (!main) {
        error = why;
        return false;
    }
    // The main font must be first: line metrics come from fonts_[0], and fontFor() tries the fonts
    // in this order.
    fonts_.push_back(std::move(main));
    for (const auto& p : fallbackPaths) {
        // A fallback that cannot be opened costs a warning, not the load.
        auto f = open(p, why);
        if (f)
            fonts_.push_back(std::move(f));
        else
            warning += (warning.empty() ? "" : "; ") + why;
    }
    return true;
}

// The order is the priority: the environment variable, the installed game's fonts, system
// directories, then the user's own. Directories need not exist, as findFont() tests for the file.
std::vector<std::string> FontAtlas::searchDirs() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("LANESMASH_FONT_DIR"); env && *env) dirs.emplace_back(env);
    // An installed game brings its own copies.
    if (auto share = Resources::installedShareDirectory(); !share.empty())
        dirs.push_back((share / "fonts").string());
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/nanum",
                          "/usr/share/fonts/truetype", "/usr/share/fonts/TTF", "/usr/local/share/fonts"})
        dirs.emplace_back(d);
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.push_back(std::string(home) + "/.fonts");
    }
    return dirs;
}

std::string FontAtlas::findFont(const std::vector<std::string>& names, const std::vector<std::string>& dirs) {
    std::error_code ec;
    // Names form the outer loop, so a preferred name in the last directory beats a later name in
    // the first one.
    for (const auto& name : names)
        for (const auto& dir : dirs) {
            const std::filesystem::path p = std::filesystem::path(dir) / name;
            // With an error code, an unreadable or missing directory counts as not found instead
            // of throwing.
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    return {};
}

bool FontAtlas::loadDefault(std::string& error, std::string& warning) {
    const auto dirs = searchDirs();
    const std::string main = findFont({"DejaVuSans-Bold.ttf"}, dirs);
    if (main.empty()) {
        error =
            "font DejaVuSans-Bold.ttf not found (install fonts-dejavu-core or set LANESMASH_FONT_DIR); "
            "searched:";
        for (const auto& d : dirs) error += " " + d;
        return false;
    }
    std::vector<std::string> fallbacks;
    const std::string korean = findFont(
        {"NanumSquareRoundB.ttf", "NanumGothicBold.ttf", "NanumBarunGothicBold.ttf", "NanumGothic.ttf"},
        dirs);
    if (korean.empty())
        warning = "no Korean font found (install fonts-nanum): Korean text shows as boxes";
    else
        fallbacks.push_back(korean);
    return load(main, fallbacks, error, warning);
}

int FontAtlas::fontFor(char32_t codepoint) const {
    // Glyph index 0 is a font's missing-glyph shape. When no font has the character, the main
    // font's own is shown.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (stbtt_FindGlyphIndex(&fonts_[i]->info, int(codepoint)) != 0) return int(i);
    return 0;
}

// Fills the atlas in shelves: glyphs go left to right, and a shelf is as high as its tallest
// glyph. Returns false when the glyph is wider than the atlas or the height may not double again.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (w > width_) return false;
    if (shelfX_ + w > width_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    while (shelfY_ + h > height_) {
        if (height_ * 2 > kMaxAtlasSize) return false;
        // Growing keeps every placed glyph where it is; layouts carry atlas pixels, not UVs.
        height_ *= 2;
        // Since the width is fixed, the new zeroed rows simply follow the old ones and existing
        // row offsets stay valid.
        pixels_.resize(std::size_t(width_) * std::size_t(height_), 0);
    }
    x = shelfX_;
    y = shelfY_;
    // One spare pixel to the right and below separates neighbours: a 30 px wide glyph at 0 puts
    // the next at 31.
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h + 1);
    return true;
}

// Works out font, index and advance without touching the cache or the pixels.
FontAtlas::Glyph FontAtlas::describe(char32_t codepoint) const {
    Glyph g;
    g.font = fontFor(codepoint);
    const Font& f = *fonts_[size_t(g.font)];
    g.index = stbtt_FindGlyphIndex(&f.info, int(codepoint));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g.index, &advance, &lsb);
    g.advance = float(advance) * f.scale;
    return g;
}

FontAtlas::Bitmap FontAtlas::distanceField(const Glyph& g) const {
    const Font& f = *fonts_[size_t(g.font)];
    Bitmap b;
    // The outline has the value 128, and each pixel outwards takes off 128 / kPadding: halfway
    // through the padding it is 64, at its end 0. Glyphs without a shape, such as a space, yield a
    // null field.
    b.sdf = stbtt_GetGlyphSDF(&f.info, f.scale, g.index, kPadding, 128, 128.0f / float(kPadding), &b.w, &b.h,
                              &b.xOffset, &b.yOffset);
    return b;
}

// Takes over the bitmap and frees it, so each one may be passed in once. A glyph with no field or
// no room is cached as well: it keeps its advance but has inAtlas false, and is not tried again.
const FontAtlas::Glyph& FontAtlas::store(char32_t codepoint, Glyph g, const Bitmap& b) {
    if (b.sdf) {
        int x = 0, y = 0;
        if (place(b.w, b.h, x, y)) {
            for (int row = 0; row < b.h; ++row)
                std::copy_n(b.sdf + row * b.w, b.w, pixels_.begin() + std::ptrdiff_t((y + row) * width_ + x));
            g.inAtlas = true;
            g.x = x, g.y = y, g.w = b.w, g.h = b.h;
            g.xOffset = float(b.xOffset);
            g.yOffset = float(b.yOffset);
            // Goes up with each glyph copied into pixels_, so a changed value means the pixels
            // have changed.
            ++revision_;
        } else {
            full_ = true;
        }
        stbtt_FreeSDF(b.sdf, nullptr);
    }
    return glyphs_[codepoint] = g;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    // The blank entry cached here goes away when load() clears glyphs_.
    if (fonts_.empty()) return glyphs_[codepoint] = Glyph{};
    const Glyph g = describe(codepoint);
    return store(codepoint, g, distanceField(g));
}

void FontAtlas::bake(std::u32string_view codepoints) {
    if (fonts_.empty()) return;
    struct Job {
        char32_t codepoint;
        Glyph glyph;
        Bitmap bitmap;
    };
    // Characters already cached or repeated in the input are left out, so none is computed or
    // placed twice.
    std::vector<Job> jobs;
    for (char32_t cp : codepoints)
        if (!glyphs_.count(cp) &&
            std::none_of(jobs.begin(), jobs.end(), [cp](const Job& j) { return j.codepoint == cp; }))
            jobs.push_back({cp, describe(cp), {}});
    // The distance fields are the slow part and need only the (read-only) fonts: computed side by
    // side, then placed one by one in the order given, so the atlas is the same as baked in turn.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::min<std::size_t>(8, jobs.size()));
    // One core (or a page, which has one thread): in turn, on this thread.
    const auto bake = [&jobs, threads, this](std::size_t t) {
        // Each worker steps by the thread count, so no two write the same job and no lock is
        // needed: with 3 threads and 8 jobs, worker 0 takes 0, 3 and 6. `jobs` must not grow or
        // shrink meanwhile.
        for (std::size_t i = t; i < jobs.size(); i += threads) jobs[i].bitmap = distanceField(jobs[i].glyph);
    };
    std::vector<std::future<void>> workers;
    if (threads > 1)
        for (std::size_t t = 0; t < threads; ++t) workers.push_back(std::async(std::launch::async, bake, t));
    else
        bake(0);
    // Waits for the workers, and rethrows what one of them threw, before any bitmap is read.
    for (auto& w : workers) w.get();
    for (const Job& j : jobs) store(j.codepoint, j.glyph, j.bitmap);
}

float FontAtlas::lineHeight(float sizePx) const {
    if (fonts_.empty()) return sizePx * 1.2f;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&fonts_[0]->info, &asc, &desc, &gap);
    // The descent is negative in font units, so subtracting it adds: 1900 and -500 with no gap
    // make 2400 units, or about 23.4 px at size 20 with 2048 units to the em.
    return float(asc - desc + gap) * fonts_[0]->scale * sizePx / kBaseSize;
}

float FontAtlas::ascent(float sizePx) const {
    if (fonts_.empty()) return sizePx;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&fonts_[0]->info, &asc, &desc, &gap);
    // Distance from the top of a line down to its baseline, which layout() adds to each line's
    // offset.
    return float(asc) * fonts_[0]->scale * sizePx / kBaseSize;
}

// Positions start at the text's top left with y down. Fallback glyphs share the main font's
// baseline and line height, and empty text still has the height of one line.
TextLayout FontAtlas::layout(std::string_view utf8, float sizePx, TextAlign align) {
    TextLayout out;
    if (fonts_.empty() || sizePx <= 0) return out;
    const std::u32string text = Utf8::decode(utf8);
    const float k = sizePx / kBaseSize;
    const float lh = lineHeight(sizePx);
    const float asc = ascent(sizePx);

    struct Line {
        size_t firstQuad;
        float width;
    };
    // A line stores where its quads begin; they end where the next line's begin.
    std::vector<Line> lines{{0, 0}};
    float pen = 0;
    int prevFont = -1, prevIndex = 0;
    int lineNo = 0;
    for (char32_t cp : text) {
        if (cp == U'\n') {
            lines.back().width = pen;
            lines.push_back({out.quads.size(), 0});
            pen = 0;
            // No kerning across a line break.
            prevFont = -1;
            ++lineNo;
            continue;
        }
        if (cp == U'\r') continue;
        const Glyph& g = glyph(cp);
        // Glyph indices mean something only within their own font, so a pair from two fonts gets
        // no kerning.
        if (prevFont == g.font)
            pen += float(stbtt_GetGlyphKernAdvance(&fonts_[size_t(g.font)]->info, prevIndex, g.index)) *
                   fonts_[size_t(g.font)]->scale * k;
        // Spaces and glyphs that found no room add no quad, but still move the pen below.
        if (g.inAtlas) {
            const float baseline = asc + lh * float(lineNo);
            TextQuad q;
            // The offsets belong to the padded field, so a quad reaches beyond the visible shape
            // and may overlap its neighbours.
            q.x0 = pen + g.xOffset * k;
            q.y0 = baseline + g.yOffset * k;
            q.x1 = q.x0 + float(g.w) * k;
            q.y1 = q.y0 + float(g.h) * k;
            q.u0 = float(g.x);
            q.v0 = float(g.y);
            q.u1 = float(g.x + g.w);
            q.v1 = float(g.y + g.h);
            out.quads.push_back(q);
        }
        pen += g.advance * k;
        prevFont = g.font;
        prevIndex = g.index;
    }
    // The last line has no newline to close it. After a trailing newline it is empty, yet counts
    // towards the height.
    lines.back().width = pen;
    for (const Line& l : lines) out.width = std::max(out.width, l.width);
    out.height = lh * float(lines.size());
    if (align != TextAlign::Left)
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t end = i + 1 < lines.size() ? lines[i + 1].firstQuad : out.quads.size();
            // Lines shift within the widest one: with widths 100 and 60, the shorter moves 20 px
            // to be centred or 40 px to end at the right.
            const float shift = (out.width - lines[i].width) * (align == TextAlign::Center ? 0.5f : 1.0f);
            for (size_t q = lines[i].firstQuad; q < end; ++q) {
                out.quads[q].x0 += shift;
                out.quads[q].x1 += shift;
            }
        }
    return out;
}

}  // namespace ls::platform
