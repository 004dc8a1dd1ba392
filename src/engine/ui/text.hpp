#pragma once
// A text label. Disabling the component hides it (the game's "label off").
#include <atomic>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/ui_role.hpp"

namespace ls {

enum class TextAlign { Left, Center, Right };

// What a label reads. It reads like a std::string; every assignment gives it a new revision, a number
// no other content of any label ever had (a copied label keeps its content and its revision), so a
// reader can tell from the revision alone that the words are the ones it read before.
class LabelText {
  public:
    LabelText() = default;
    LabelText(std::string s) : s_(std::move(s)), revision_(nextRevision()) {}
    LabelText(const char* s) : LabelText(std::string(s)) {}

    LabelText& operator=(std::string s) {
        s_ = std::move(s);
        revision_ = nextRevision();
        return *this;
    }
    LabelText& operator=(std::string_view s) { return *this = std::string(s); }
    LabelText& operator=(const char* s) { return *this = std::string(s); }
    // Assigns only when the words differ (the revision stays when they are the same).
    void assignIfChanged(std::string_view s) {
        if (s_ != s) *this = s;
    }

    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }
    operator std::string_view() const { return s_; }
    bool empty() const { return s_.empty(); }
    std::size_t size() const { return s_.size(); }
    const char* data() const { return s_.data(); }
    const char* c_str() const { return s_.c_str(); }
    // 0 for a label that was never assigned (it reads "").
    std::uint64_t revision() const { return revision_; }

    friend bool operator==(const LabelText& a, std::string_view b) { return a.s_ == b; }
    friend bool operator==(const LabelText& a, const LabelText& b) { return a.s_ == b.s_; }
    friend bool operator==(const LabelText& a, const std::string& b) { return a.s_ == b; }
    friend bool operator==(const LabelText& a, const char* b) { return a.s_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const LabelText& t) { return out << t.s_; }

  private:
    static std::uint64_t nextRevision() {
        static std::atomic<std::uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::string s_;
    std::uint64_t revision_ = 0;
};

class Text : public Behaviour<Text> {
  public:
    int uiRole() const override { return kUiText; }
    LabelText text;
    Color color = Color::black();
    float fontSize = 32;  // canvas units (world units on world-space canvases)
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    // A dark outline behind the glyphs, for labels over the 3D scene.
    bool outline = false;

    // Shows `prefix` followed by the number (as std::to_string writes it). A label that still reads
    // what the last call wrote for the same prefix and number is left alone without formatting, so
    // a HUD refreshed every frame costs little.
    void setNumber(std::string_view prefix, std::int64_t value) {
        if (numberRevision_ == text.revision() && numberRevision_ != 0 && value == numberValue_ &&
            text.size() == prefix.size() + numberDigits_ && startsWith(prefix))
            return;
        char buffer[64];
        if (prefix.size() > sizeof buffer - 24) {
            text = std::string(prefix) + std::to_string(value);
        } else {
            prefix.copy(buffer, prefix.size());
            char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, value).ptr;
            text.assignIfChanged(std::string_view(buffer, std::size_t(end - buffer)));
        }
        numberRevision_ = text.revision();
        numberValue_ = value;
        numberDigits_ = text.size() - prefix.size();
    }

  private:
    bool startsWith(std::string_view prefix) const {
        const char* t = text.data();
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (t[i] != prefix[i]) return false;
        return true;
    }
    // What the last setNumber left: the label's revision then, the number and its length.
    std::uint64_t numberRevision_ = 0;
    std::int64_t numberValue_ = 0;
    std::size_t numberDigits_ = 0;
};

}  // namespace ls
