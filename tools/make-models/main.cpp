// make-models <asset root> <output root> [--preview DIR]
// Writes one low-poly glTF model (binary, .glb) per object template, styled by the template's
// configuration: Models/Entities/<Stem> for every GameResources/Entities/<Stem>.json (trees, bushes,
// herbs, mushrooms, rocks, ore veins, monsters with their clips), Models/Items/<Stem> for every
// GameResources/Items/<Stem>.json (dropped bundles by quality colour, held tools and weapons, scrolls),
// plus Models/Items/DropBundle and Models/Characters/Player. With --preview, a PNG of each model too.
#include "Creatures.h"
#include "GltfWriter.h"
#include "Preview.h"
#include "Projectiles.h"
#include "Props.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A missing, unreadable or malformed file yields an empty object: the third parse argument turns
// exceptions off, so bad input comes back as a discarded value. Callers therefore test with
// contains() or read with defaults and need no separate failure path.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    json j = json::parse(in, nullptr, false);
    return j.is_discarded() ? json::object() : j;
}

// Keeps what follows the last slash, so "A/B/Ore" gives "Ore"; a key without a slash is returned
// whole.
std::string StemOfKey(const std::string& key) {
    const size_t slash = key.find_last_of('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// The error_code form of directory_iterator gives an empty range when the folder can't be opened,
// so an absent folder simply adds no models.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the order of models, preview tiles and
    // player attack sets the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The configuration a template names in its first component's "entityConfig" field.
std::string ConfigKeyOf(const json& tmpl) {
    if (!tmpl.contains("components") || !tmpl["components"].is_array()) return "";
    // Components without a string entityConfig are passed over, so the key comes from the first
    // component that has one, wherever it stands in the array.
    for (const auto& c : tmpl["components"])
        if (c.contains("fields") && c["fields"].contains("entityConfig") && c["fields"]["entityConfig"].is_string())
            return c["fields"]["entityConfig"].get<std::string>();
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-models <asset root> <output root> [--preview DIR]\n");
        return 2;
    }
    const fs::path assets = argv[1], out = argv[2];
    fs::path preview;
    // The bound i + 1 < argc guarantees that a value follows the flag. If the flag is repeated,
    // the last directory wins.
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--preview") preview = argv[i + 1];
    const fs::path config = assets / "GameConfig/LocalConfig";

    // The position in this list is the quality number, so the order of the configured entries
    // matters.
    std::vector<models::vec4> quality;
    const json general = ReadJson(config / "GeneralConfig.json");
    if (general.contains("fields") && general["fields"].contains("iconGenera"))
        for (const auto& q : general["fields"]["iconGenera"]["qualityTypes"]) {
            const auto& c = q["color"];
            quality.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f);
        }
    // The list must hold at least one colour before qualityColour runs, because its clamp uses
    // size - 1 as the upper bound.
    if (quality.empty()) quality.emplace_back(0.82f, 0.82f, 0.82f, 1.0f);
    // Out-of-range qualities take the nearest end: with five colours, 7 gives entry 4 and -1 gives
    // entry 0.
    auto qualityColour = [&](int q) { return quality[static_cast<size_t>(std::clamp(q, 0, int(quality.size()) - 1))]; };

    int written = 0, failed = 0;
    // Preview sheets: one tile per model by folder, and the clips of animated models frame by frame.
    std::map<std::string, std::vector<std::vector<unsigned char>>> sheets;
    constexpr int kTile = 160;
    // Every model goes through here, which keeps the counters and sheets consistent. A model that
    // can't be written is counted as failed and returns early, so it gets no preview or tile.
    auto emit = [&](const models::Model& model, const std::string& key) {
        const fs::path file = out / (key + ".glb");
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::string error;
        if (!models::WriteGlb(model, file.string(), error)) {
            std::fprintf(stderr, "make-models: %s\n", error.c_str());
            ++failed;
            return;
        }
        ++written;
        if (!preview.empty()) {
            fs::create_directories(preview, ec);
            std::string name = key;
            // The preview folder is flat, so the key's slashes become underscores:
            // "Models/Items/Axe" is saved as "Models_Items_Axe.png".
            std::replace(name.begin(), name.end(), '/', '_');
            models::WritePreview(model, (preview / (name + ".png")).string(), 256);
            // Tiles are grouped by the key's last folder, so "Models/Items/Axe" lands on the sheet
            // "Items".
            sheets[fs::path(key).parent_path().filename().string()].push_back(models::RenderPreview(model, kTile));
            for (const auto& clip : model.clips) {
                float length = 0;
                // A clip lasts as long as its longest channel, taken from each channel's last key
                // time; a channel without keys counts as zero.
                for (const auto& c : clip.channels) length = std::max(length, c.times.empty() ? 0.0f : c.times.back());
                // Six frames with k / 5 include both ends: a clip of 1 second is sampled at 0,
                // 0.2, 0.4, 0.6, 0.8 and 1.
                for (int k = 0; k < 6; ++k)
                    sheets["Clips_" + fs::path(key).stem().string()].push_back(models::RenderPreview(model, kTile, clip.name, length * k / 5));
            }
        }
    };

    // Entities: resources by their configuration's kind, monsters with their clips.
    for (const fs::path& file : JsonFiles(assets / "GameResources/Entities")) {
        const std::string stem = file.stem().string();
        const std::string configKey = ConfigKeyOf(ReadJson(file));
        const json cfg = ReadJson(assets / (configKey + ".json"));
        // One branch is a temporary, so the conditional produces a value of its own, and binding
        // it to the const reference keeps it alive for the whole loop body.
        const json& f = cfg.contains("fields") ? cfg["fields"] : json::object();
        const int type = f.value("entityType", 0);
        // The three lists are joined in the order named below, and entries without a string
        // itemConfig are left out.
        std::vector<std::string> drops;
        for (const char* list : {"plantsDropItems", "mineralsDropItems", "monstersDropItems"})
            if (f.contains(list))
                for (const auto& d : f[list])
                    if (d.contains("itemConfig") && d["itemConfig"].is_string()) drops.push_back(StemOfKey(d["itemConfig"].get<std::string>()));
        // An exception while building one model is reported with its stem and counted, and the
        // loop goes on to the next template.
        try {
            if (type == 5)
                emit(models::MonsterModel(stem, f.value("monsterRank", 0)), "Models/Entities/" + stem);
            else
                emit(models::ResourceModel(stem, type, drops), "Models/Entities/" + stem);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make-models: %s: %s\n", stem.c_str(), e.what());
            ++failed;
        }
    }

    // Items: each item template's configuration is the item configuration of the same stem.
    for (const fs::path& file : JsonFiles(assets / "GameResources/Items")) {
        const std::string stem = file.stem().string();
        const json cfg = ReadJson(config / "Items" / (stem + ".json"));
        const json& f = cfg.contains("fields") ? cfg["fields"] : json::object();
        // Without a configuration file, the defaults below make the item a material of quality 0
        // with no equipment kind.
        models::ItemInfo item;
        item.stem = stem;
        item.itemType = f.value("itemType", 0);
        item.equipType = f.value("equipItemType", -1);
        item.quality = f.value("itemQuality", 0);
        // Only the colour lookup is clamped; item.quality keeps the configured number.
        item.qualityColour = qualityColour(item.quality);
        emit(models::ItemModel(item), "Models/Items/" + stem);
    }
    emit(models::DropBundleModel(qualityColour(0)), "Models/Items/DropBundle");

    // Skill projectiles, and the hit effects their configurations name.
    for (const fs::path& file : JsonFiles(assets / "GameResources/Skills"))
        emit(models::ProjectileModel(file.stem().string()), "Models/Skills/" + file.stem().string());
    emit(models::HitEffectModel("SkillHit"), "Models/Effects/SkillHit");

    // The player carries one attack clip per combo step of every action module.
    std::vector<models::AttackSet> attacks;
    for (const fs::path& file : JsonFiles(config / "ActionModules")) {
        const json cfg = ReadJson(file);
        const json& f = cfg.contains("fields") ? cfg["fields"] : json::object();
        // A module whose combos are absent or not an array is still passed on, with a count of 0.
        const int combos = f.contains("combos") && f["combos"].is_array() ? static_cast<int>(f["combos"].size()) : 0;
        attacks.push_back({file.stem().string(), combos});
    }
    try {
        emit(models::PlayerModel(attacks), "Models/Characters/Player");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-models: Player: %s\n", e.what());
        ++failed;
    }
    // Without --preview the map is empty and nothing is written here. The 6 for clip sheets
    // matches the six frames emit adds per clip, so change both together.
    for (const auto& [name, tiles] : sheets)
        models::WriteSheet(tiles, kTile, name.rfind("Clips_", 0) == 0 ? 6 : 8, (preview / ("sheet_" + name + ".png")).string());
    std::printf("make-models: %d models written to %s\n", written, out.string().c_str());
    // The exit code is 1 if even one model failed, although the others have been written; 2 is
    // kept for wrong usage.
    return failed == 0 ? 0 : 1;
}
