/*
 * Plays a list of shots on its own clock: update adds the scaled frame time, finds the shot whose
 * span holds it and hands that shot's camera to the brain through enterShot. stop, disabling and
 * running past the last shot all go through release, which gives the override back.
 */
#include "engine/cinema/cutscene_player.hpp"

#include "engine/cinema/cinema_brain.hpp"
#include "engine/cinema/virtual_camera.hpp"
#include "engine/engine.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls {

float CutscenePlayer::duration() const {
    float total = 0;
    for (auto& s : shots) total += s.duration;
    return total;
}

CinemaBrain* CutscenePlayer::resolveBrain() {
    if (!brain || brain->destroyed()) brain = engine().findObjectOfType<CinemaBrain>();
    return brain;
}

void CutscenePlayer::play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    shot_ = -1;
    // An empty list still counts as playing: the next update finds no shot, releases and invokes
    // onFinished.
    if (!shots.empty()) enterShot(0);
}

void CutscenePlayer::stop() {
    if (!playing_) return;
    release();
}

void CutscenePlayer::release() {
    // Only the current shot's camera is cleared, so an override set by others since then stays.
    if (CinemaBrain* b = resolveBrain(); b && shot_ >= 0 && shot_ < int(shots.size()))
        b->clearOverride(shots[shot_].camera);
    playing_ = false;
    shot_ = -1;
}

void CutscenePlayer::enterShot(int index) {
    shot_ = index;
    if (CinemaBrain* b = resolveBrain()) b->setOverride(shots[index].camera, shots[index].blend);
}

void CutscenePlayer::onEnable() {
    if (playOnAwake) play();
}

void CutscenePlayer::onDisable() {
    stop();
}

void CutscenePlayer::update() {
    if (!playing_) return;
    time_ += engine().time().deltaTime();
    float shotEnd = 0;
    // Stands for past the end: with durations 1 and 2, time 1.0 selects shot 1 and time 3.0 ends
    // the scene.
    int at = int(shots.size());
    for (int i = 0; i < int(shots.size()); ++i) {
        shotEnd += shots[i].duration;
        if (time_ < shotEnd) {
            at = i;
            break;
        }
    }
    if (at < int(shots.size())) {
        if (at != shot_) enterShot(at);
        return;
    }
    // The end handler may deactivate or destroy this object: nothing of it is touched afterwards.
    release();
    onFinished.invoke();  // a cut-scene ending is not a UI click: the handler observer does not hear it
}

void CutscenePlayer::remapReferences(ReferenceMap& map) {
    map.remap(brain);
    for (auto& s : shots) map.remap(s.camera);
    onFinished.remapReferences(map);
}

}  // namespace ls
