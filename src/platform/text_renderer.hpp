#pragma once
// Draws text from the signed-distance atlas: in screen space (through UiPainter, which keeps text
// and shapes in order) and in world space (numbers on block faces, labels above the player).
#include "platform/gl.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "platform/font_atlas.hpp"
#include "platform/frame_hash.hpp"
#include "platform/gl_math.hpp"
#include "platform/shader_program.hpp"

namespace ls::platform {

struct TextVertex {
    float x, y, z;
    float u, v;  // atlas pixels
    float r, g, b, a;
    float or_, og, ob, oa;  // outline colour
    float outline;          // outline reach in distance-field units (0..0.45)
};

struct TextStyle {
    float size = 24;  // px on screen, or world units for world text
    Color color = Color::white();
    TextAlign align = TextAlign::Left;
    float outlinePx = 0;  // outline thickness in screen px (world text: in world units * 100)
    Color outlineColor = Color::black();
};

// The fonts loaded and the common glyphs baked: no GL, so it can be made before the window is.
struct PreparedFonts {
    FontAtlas atlas;
    bool ok = false;
    std::string error, warning;
    static PreparedFonts make();
};

class TextRenderer {
  public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Loads the fonts and compiles the shader. `warning` gets non-fatal notes (no Korean font).
    bool init(GlslDialect dialect, std::string& error, std::string& warning);
    // The same with fonts prepared beforehand (PreparedFonts::make on another thread while the
    // window opens).
    bool init(GlslDialect dialect, PreparedFonts fonts, std::string& error, std::string& warning);
    FontAtlas& atlas() { return atlas_; }

    // Screen text with the top-left of its box at (x, y) for left alignment, the top-centre for
    // centre and the top-right for right alignment.
    void appendScreen(std::vector<TextVertex>& out, std::string_view text, float x, float y,
                      const TextStyle& style);
    // Size of the text's box in px.
    Vec2 measure(std::string_view text, float sizePx);

    // World text centred on `centre` in the plane spanned by `right` and `up` (unit vectors; the
    // text reads left to right along `right`), `style.size` world units tall per line.
    void addWorld(std::string_view text, Vec3 centre, Vec3 right, Vec3 up, const TextStyle& style);
    // Draws the queued world text with depth test and clears the queue.
    void flushWorld(const Mat4& viewProj);
    // The last flushWorld's text, hashed.
    std::uint64_t worldHash() const { return worldHash_; }

    // Draws screen vertices [first, first + count) with `mvp`.
    void draw(const std::vector<TextVertex>& vertices, std::size_t first, std::size_t count, const Mat4& mvp);

  private:
    void upload();
    void appendQuads(std::vector<TextVertex>& out, const TextLayout& layout, float k, Vec3 origin, Vec3 right,
                     Vec3 down, const TextStyle& style, float outlineUnits);

    FontAtlas atlas_;
    ShaderProgram shader_;
    GLuint texture_ = 0, vao_ = 0, vbo_ = 0;
    int texW_ = 0, texH_ = 0;
    std::uint64_t uploaded_ = ~0ull;
    std::vector<TextVertex> world_;
    std::uint64_t worldHash_ = 0;
};

}  // namespace ls::platform
