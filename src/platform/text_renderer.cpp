/*
 * Draws text as textured quads whose fragment shader cuts fill and outline out of a distance-field
 * atlas. The atlas lays the text out, and appendQuads() turns the layout into triangles for both
 * screen and world labels. World labels gather in world_ until flushWorld() draws them in one
 * call; screen text goes to a list the caller passes in. init() must have succeeded before
 * anything is drawn, and draw() brings the atlas texture up to date first.
 */
#include "platform/text_renderer.hpp"

#include <algorithm>

namespace ls::platform {
namespace {

// The attribute locations must match the order set up in init(). aUv is in atlas pixels and is
// divided by the atlas size here, so that size is needed only at draw time.
constexpr const char* kTextVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutline;
uniform mat4 uMvp;
uniform vec2 uAtlasSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutline;
void main() {
    vUv = aUv / uAtlasSize;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vOutline = aOutline;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The glyph edge is at d = 0.5, softened over a width w taken from the screen-space change of d.
// The outline moves the threshold outwards by vOutline, and only the ring beyond the fill gets its
// colour; with vOutline 0 the ring is empty. The discard also keeps the division by a away from
// zero.
constexpr const char* kTextFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vOutline;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = clamp(fwidth(d) * 0.75, 0.004, 0.25);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float outer = smoothstep(0.5 - vOutline - w, 0.5 - vOutline + w, d);
    float af = fill * vColor.a;
    float ao = max(outer - fill, 0.0) * vOutlineColor.a;
    float a = af + ao;
    if (a <= 0.002) discard;
    vec3 c = (vColor.rgb * af + vOutlineColor.rgb * ao) / a;
    fragColor = vec4(c, a);
}
)";

// Distance-field units per base pixel (see FontAtlas: 128 at the edge, 128/padding per pixel).
constexpr float kUnitsPerBasePx = (128.0f / float(FontAtlas::kPadding)) / 255.0f;

}  // namespace

TextRenderer::~TextRenderer() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

PreparedFonts PreparedFonts::make() {
    PreparedFonts f;
    f.ok = f.atlas.loadDefault(f.error, f.warning);
    // Common glyphs up front so the first frames do not stall on baking.
    if (f.ok) f.atlas.bake(U"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz:!?.,-+%/X");
    return f;
}

bool TextRenderer::init(GlslDialect dialect, std::string& error, std::string& warning) {
    return init(dialect, PreparedFonts::make(), error, warning);
}

// The texture, vertex array and buffer are created only after the fonts and the shader have
// succeeded. `warning` is filled even when the call fails.
bool TextRenderer::init(GlslDialect dialect, PreparedFonts fonts, std::string& error, std::string& warning) {
    warning = fonts.warning;
    if (!fonts.ok) {
        error = fonts.error;
        return false;
    }
    atlas_ = std::move(fonts.atlas);
    if (!shader_.build(dialect, kTextVs, kTextFs, error)) {
        error = "text: " + error;
        return false;
    }
    glGenTextures(1, &texture_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(TextVertex);
    // Floats per attribute, in the order appendQuads() fills a TextVertex: byte offsets 0, 12, 20,
    // 36 and 52, 56 bytes in all.
    const int sizes[5] = {3, 2, 4, 4, 1};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += std::size_t(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

void TextRenderer::upload() {
    if (uploaded_ == atlas_.revision() && texW_ == atlas_.width() && texH_ == atlas_.height()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed single bytes; the default alignment of 4 would skew an atlas whose width is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texW_ = atlas_.width();
    texH_ = atlas_.height();
    uploaded_ = atlas_.revision();
}

Vec2 TextRenderer::measure(std::string_view text, float sizePx) {
    const TextLayout l = atlas_.layout(text, sizePx);
    return {l.width, l.height};
}

// k converts layout units to the target's: 1 on screen, world units per base pixel for labels.
// Layout y grows along `down`, and each glyph quad becomes two triangles, six vertices.
void TextRenderer::appendQuads(std::vector<TextVertex>& out, const TextLayout& layout, float k, Vec3 origin,
                               Vec3 right, Vec3 down, const TextStyle& style, float outlineUnits) {
    const Color c = style.color, o = style.outlineColor;
    for (const TextQuad& q : layout.quads) {
        auto at = [&](float x, float y) { return origin + right * (x * k) + down * (y * k); };
        const Vec3 p00 = at(q.x0, q.y0), p10 = at(q.x1, q.y0), p11 = at(q.x1, q.y1), p01 = at(q.x0, q.y1);
        auto v = [&](Vec3 p, float u, float w) {
            return TextVertex{p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a, o.r, o.g, o.b, o.a, outlineUnits};
        };
        out.push_back(v(p00, q.u0, q.v0));
        out.push_back(v(p10, q.u1, q.v0));
        out.push_back(v(p11, q.u1, q.v1));
        out.push_back(v(p00, q.u0, q.v0));
        out.push_back(v(p11, q.u1, q.v1));
        out.push_back(v(p01, q.u0, q.v1));
    }
}

void TextRenderer::appendScreen(std::vector<TextVertex>& out, std::string_view text, float x, float y,
                                const TextStyle& style) {
    const TextLayout l = atlas_.layout(text, style.size, style.align);
    float left = x;
    if (style.align == TextAlign::Center) left = x - l.width * 0.5f;
    if (style.align == TextAlign::Right) left = x - l.width;
    // Turns an outline in screen pixels into distance-field units by way of base pixels. The cap
    // stays under 0.5, where the shader's outer threshold would reach 0 and fill the whole quad.
    const float outline = std::min(
        0.45f, style.outlinePx * FontAtlas::kBaseSize / std::max(1.0f, style.size) * kUnitsPerBasePx);
    appendQuads(out, l, 1.0f, {left, y, 0}, {1, 0, 0}, {0, 1, 0}, style, outline);
}

void TextRenderer::addWorld(std::string_view text, Vec3 centre, Vec3 right, Vec3 up, const TextStyle& style) {
    // Lay out at the base size and scale the box to world units.
    const TextLayout l = atlas_.layout(text, FontAtlas::kBaseSize, style.align);
    if (l.quads.empty()) return;
    const float k = style.size / atlas_.lineHeight(FontAtlas::kBaseSize);
    const Vec3 down = -up;
    const Vec3 origin = centre - right * (l.width * 0.5f * k) - down * (l.height * 0.5f * k);
    // Here outlinePx counts base pixels, so the outline grows and shrinks with the label.
    const float outline = std::min(0.45f, style.outlinePx * kUnitsPerBasePx);
    appendQuads(world_, l, k, origin, right, down, style, outline);
}

void TextRenderer::draw(const std::vector<TextVertex>& vertices, std::size_t first, std::size_t count,
                        const Mat4& mvp) {
    if (count == 0) return;
    // Comes before the uniforms, because upload() may change texW_ and texH_.
    upload();
    shader_.use();
    glUniformMatrix4fv(shader_.uniform("uMvp"), 1, GL_FALSE, mvp.m);
    glUniform2f(shader_.uniform("uAtlasSize"), float(texW_), float(texH_));
    glUniform1i(shader_.uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(TextVertex)), vertices.data() + first,
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
}

void TextRenderer::flushWorld(const Mat4& viewProj) {
    FrameHash hash;
    // Hashed before the early return, so worldHash_ is also renewed in a frame without labels.
    hash.add(world_.data(), world_.size() * sizeof(TextVertex));
    worldHash_ = hash.value();
    if (world_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Labels test depth but do not write it, so their soft edges cannot block the blended meshes
    // drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Labels sit on block faces: pull them toward the camera so they never fight the face.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -8);
    draw(world_, 0, world_.size(), viewProj);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Has to be back on: glClear leaves the depth buffer untouched while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    world_.clear();
}

}  // namespace ls::platform
