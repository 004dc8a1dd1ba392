// The phone's entry point: SDL's activity calls SDL_main (SDL.h renames main) on its own thread.
// The save file lives in the app's internal storage; the design tables and fonts come out of the
// APK's assets (listed in assets.txt by the Gradle build) into the same storage once per build, so
// the desktop code reads them with plain file calls. Then the windowed game runs on GLES 3.0.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_options.hpp"
#include "app/window_play.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"

namespace {

namespace fs = std::filesystem;

// One asset's bytes; SDL reads relative paths from the APK's assets on Android.
std::optional<std::vector<std::uint8_t>> readAsset(const std::string& name) {
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (!rw) return std::nullopt;
    const Sint64 size = SDL_RWsize(rw);
    std::vector<std::uint8_t> bytes(size > 0 ? std::size_t(size) : 0);
    const bool ok = size >= 0 && SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(rw);
    if (!ok) return std::nullopt;
    return bytes;
}

// Copies every asset named in assets.txt ("SHA-256 name" lines) under `root`, unless the copy made
// for this very list (the stamp) is already there. False with a message on the first failure.
bool unpackAssets(const fs::path& root, std::string& error) {
    auto list = readAsset("assets.txt");
    if (!list) {
        error = std::string("assets.txt missing from the APK: ") + SDL_GetError();
        return false;
    }
    const fs::path stamp = root / "assets.stamp";
    std::string stampError;
    if (auto old = ls::PersistentData::readFile(stamp, 1u << 20, stampError); old && *old == *list)
        return true;
    std::istringstream names(std::string(list->begin(), list->end()));
    for (std::string line; std::getline(names, line);) {
        if (line.empty()) continue;
        const std::string name = line.substr(std::min(line.size(), line.find(' ') + 1));
        // Our own APK's list, still: only plain relative names below root.
        if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
            error = "bad asset name '" + name + "'";
            return false;
        }
        auto bytes = readAsset(name);
        if (!bytes) {
            error = "cannot read asset " + name + ": " + SDL_GetError();
            return false;
        }
        if (!ls::PersistentData::writeAtomically(root / name, *bytes, error)) return false;
    }
    return ls::PersistentData::writeAtomically(stamp, *list, error);
}

}  // namespace

int main(int, char**) {
    // The layouts are portrait; SDL turns the activity by this hint and the window's shape.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (!internal) {
        SDL_Log("lanesmash: no internal storage: %s", SDL_GetError());
        return 1;
    }
    const fs::path storage = internal;
    std::string error;
    if (!unpackAssets(storage / "assets", error)) {
        SDL_Log("lanesmash: %s", error.c_str());
        return 1;
    }
    ls::Resources::setDirectoryOverride(storage / "assets" / "data");
    setenv("LANESMASH_FONT_DIR", (storage / "assets" / "fonts").c_str(), 1);
    // ads.conf, if a tester puts one there, is read from files/config/lanesmash/ads.conf.
    setenv("XDG_CONFIG_HOME", (storage / "config").c_str(), 1);

    app::PlayOptions options;
    options.width = 720;  // SDL makes the window full screen; the shape says portrait
    options.height = 1280;
    options.fullscreen = true;
    options.gl = "es3";
    options.dataDir = storage.string();  // Save.fun beside assets/ and config/
    return app::windowPlay(options);
}
