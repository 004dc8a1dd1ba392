#pragma once
// What a touch of the player does, chosen by the other collider's tag: blocks break or knock back,
// items heal, power up or make the player big, the finish line starts the bonus, bonus walls count.
#include "engine/component.hpp"
#include "game/course/course_events.hpp"

namespace ls {
class Animator;
class Collider;
}  // namespace ls

namespace game {

class InGameManager;

class CharactorStats;
class GameEvents;
class PlayerControl;
class Score;

class PlayerCollision : public ls::Behaviour<PlayerCollision> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    static constexpr float kBigSeconds = 7;
    static constexpr float kWallDamageRadius = 10;
    static constexpr float kBonusDamageRadius = 5;

    CharactorStats* playerStat = nullptr;
    Score* getScore = nullptr;
    ls::Animator* playerAni = nullptr;
    PlayerControl* playerCtrl = nullptr;
    GameEvents* events = nullptr;  // the scene's stream, handed over when the scene is built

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
    // Tells the stream what the contact did, with the player's and the score's values after it.
    void report(ContactHandled contact);
};

}  // namespace game
