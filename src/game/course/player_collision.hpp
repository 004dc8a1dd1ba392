#pragma once
// What a touch of the player does, chosen by the other collider's tag: blocks break or knock back,
// items heal, power up or make the player big, the finish line starts the bonus, bonus walls count.
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {
class Animator;
class Collider;
}  // namespace ls

namespace game {

class CharactorStats;
class IngameUI;
class PlayerControl;
class PlayerEffect;
class Score;

class PlayerCollision : public ls::Behaviour<PlayerCollision> {
  public:
    static constexpr float kBigSeconds = 7;
    static constexpr float kWallDamageRadius = 10;
    static constexpr float kBonusDamageRadius = 5;

    CharactorStats* playerStat = nullptr;
    Score* getScore = nullptr;
    ls::Animator* playerAni = nullptr;
    PlayerControl* playerCtrl = nullptr;
    PlayerEffect* playerEffect = nullptr;
    IngameUI* ingameUI = nullptr;
    ls::AudioClipPtr crushSound;
    ls::AudioClipPtr attackSound;
    ls::AudioClipPtr dontCrushSound;
    ls::AudioClipPtr knockBackSound;
    ls::AudioClipPtr getPower;
    ls::AudioClipPtr getHeal;
    ls::AudioClipPtr gameOver;
    ls::AudioClipPtr finishCrush;

    // One handled contact, for tools (the sim's trace); the observer never changes a rule.
    struct Contact {
        std::string tag;
        bool block = false;  // a block of a wall: hp, atk, broke, combo and score are set
        bool item = false;   // an item: totalPower is set
        int hp = 0;
        int atk = 0;
        bool broke = false;
        int playerHp = 0;
        int combo = 0;
        int score = 0;
        int totalPower = 0;
    };
    static std::function<void(const Contact&)> contactObserver;

    void start() override;
    void onTriggerEnter(ls::Collider& other) override;
    ls::Routine ReturnSmall();

  private:
    void finish();
    void blockContact(ls::Collider& other);
    void healItem(ls::Collider& other);
    void powerItem(ls::Collider& other);
    void bigItem(ls::Collider& other);
    void bonusWall(ls::Collider& other);
    void punch();
    // Sends "Damage" to the object of every collider within `radius` of the player.
    void damageAround(float radius, float amount);
    void sfx(std::string_view name, const ls::AudioClipPtr& clip);
    IngameUI* hud();
    void report(Contact contact);
};

}  // namespace game
