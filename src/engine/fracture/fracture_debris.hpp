#pragma once
// The flying shards of one fracture: plain pieces in world space, moved, spun, shrunk and faded every
// frame in scaled time (so a pause freezes them), then the whole object removes itself. The pieces are
// no scene objects of their own: the backend draws each as an instance of the "shard" mesh. Each
// frame's step is noted and the flight worked out when the pieces or the label are looked at, step by
// step as the frames came, so a headless run that never draws them does not move them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class FractureDebris : public Behaviour<FractureDebris> {
  public:
    static constexpr const char* kMesh = "shard";

    struct Piece {
        Vec3 position;  // world space
        Vec3 velocity;
        Vec3 spinAxis{0, 1, 0};
        float spinSpeed = 0;  // degrees per second
        float size = 0.5f;    // its scale when thrown
    };

    // A block's number thrown with its shards: it flies up and away and fades with them, so it never
    // hangs in the air where the block stood.
    struct Label {
        std::string text;
        Color color = Color::black();
        float height = 1;  // world units
        bool outline = false;
        Vec3 position;
        Vec3 velocity;
        float spinSpeed = 0;  // degrees per second, about the view axis
    };

    float lifetime = 1.2f;
    float gravity = 20;
    float floorY = 0.05f;
    Color color = Color::white();

    // Adds one shard at `position` (world) with its motion.
    void addPiece(Vec3 position, Vec3 velocity, Vec3 spinAxis, float spinSpeed, float size);
    const std::vector<Piece>& pieces() const {
        catchUp();
        return pieces_;
    }
    void setLabel(Label label) {
        catchUp();
        label_ = std::move(label);
    }
    const Label* label() const {
        catchUp();
        return label_ ? &*label_ : nullptr;
    }
    // The label's colour now (faded like the shards), its height (shrinking to half as it flies) and
    // its roll in degrees.
    Color labelColor() const;
    float labelHeight() const;
    float labelRoll() const { return label_ ? label_->spinSpeed * age_ : 0; }
    float age() const { return age_; }
    // 1 when thrown, 0 when faded.
    float opacity() const;
    // How a piece is drawn now: its spin so far, its scale (shrinking over the last half of the
    // flight) and the colour all of them share (the block's colour, fading once they fly). Worked
    // out only when asked, so a headless run pays for the flight alone.
    Quat rotationOf(const Piece& piece) const;
    float scaleOf(const Piece& piece) const;
    Color shardColor() const;

    void update() override;
    // The live object, or nullptr once it removed itself (one traversal of the scene).
    static FractureDebris* findLive(Engine& engine, std::uint64_t objectId);

  private:
    static constexpr std::size_t kStepsKept = 240;
    // Moves the pieces and the label through the frames noted since the last look, under the gravity
    // and floor they ran with (a change of either flies the frames before it first).
    void catchUp() const {
        if (!steps_.empty()) fly();
    }
    void fly() const;
    mutable std::vector<Piece> pieces_;
    mutable std::optional<Label> label_;
    mutable std::vector<float> steps_;  // the frames' lengths
    float stepsGravity_ = 0, stepsFloorY_ = 0;
    float age_ = 0;
};

}  // namespace ls
