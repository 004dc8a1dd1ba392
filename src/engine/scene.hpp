#pragma once
// A loaded scene: its name and build index, its root objects and the templates it was built with.
#include <memory>
#include <string>
#include <vector>

#include "engine/environment.hpp"

namespace ls {

class Engine;
class GameObject;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // A live root object of this scene (awakened with the scene, or at once when the scene runs).
    GameObject& createObject(std::string name);
    // A template root: outside the scene graph, no hooks; copies are made with Engine::instantiate.
    GameObject& createTemplate(std::string name);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // How the scene's sky, light and fog look; set by its builder.
    Environment environment;

  private:
    friend class Engine;
    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
};

}  // namespace ls
