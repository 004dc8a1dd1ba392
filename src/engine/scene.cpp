#include "engine/scene.hpp"

#include "engine/engine.hpp"

namespace ls {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name) {
    auto obj = std::make_unique<GameObject>(*engine_, std::move(name));
    GameObject& ref = *obj;
    ref.id_ = engine_->nextId();
    ref.scene_ = this;
    roots_.push_back(std::move(obj));
    // Live only once the scene is the active one and not being built.
    bool live = engine_->activeScene_.get() == this && engine_->buildingScene_ != this;
    ref.activeInHierarchy_ = live || this == engine_->persistentScene_.get();
    if (live)
        engine_->onObjectAppended();  // the active scene's last root comes last in the order
    else
        engine_->onHierarchyChanged();
    return ref;
}

GameObject& Scene::createTemplate(std::string name) {
    auto obj = std::make_unique<GameObject>(*engine_, std::move(name));
    GameObject& ref = *obj;
    ref.id_ = engine_->nextId();
    ref.scene_ = this;
    ref.isTemplate_ = true;
    templates_.push_back(std::move(obj));
    return ref;
}

}  // namespace ls
