/*
 * Loads design tables from the resource directory and keeps each checked one until the process
 * ends, so the returned references stay valid until then.
 */
#include "game/progress/design_resources.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/resources.hpp"
#include "game/progress/csv_reader.hpp"

namespace game {

DesignTable CSVReader::Read(std::string_view name) {
    std::string error;
    auto text = ls::Resources::loadText(name, error);
    if (!text)
        throw DesignTableError(!error.empty() ? error
                                              : std::string(name) + ": design table not found in " +
                                                    ls::Resources::directory().string());
    return CSVReader::Parse(*text);
}

const DesignTable& validatedDesignResource(std::string_view name,
                                           void (*validate)(const DesignTable&, std::string_view)) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const DesignTable>> cache;
    // The directory is part of the key, so one name under two directories gives two entries.
    std::string key = (ls::Resources::directory() / std::string(name)).string();
    // Held through reading and checking, so two threads asking at once parse the table only once.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) {
        auto table = std::make_unique<DesignTable>(CSVReader::Read(name));
        validate(*table, name);
        // Stored only after validate returns: if reading or checking throws, the slot stays empty
        // and the next call tries again.
        slot = std::move(table);
    }
    return *slot;
}

}  // namespace game
