/*
 * Keeps the icon backgrounds for item qualities and item types, and looks them up by using the
 * enum value as a list index. That works only while entry i describes enum value i, a rule
 * Validate enforces for both lists. ClearConfig followed by ItemRestart rebuilds lists in that
 * order, though the backgrounds must then be filled in again.
 */
#include "GameConfig/GeneralConfig.h"

#include "GameConfig/ConfigChecks.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(GeneralConfig);

namespace {
// The lookups return references, so the fallback has to be an object that outlives the call; a
// local string would dangle.
const std::string kNone;
}

const std::string& GeneralConfig::QualityBackground(GameEnum::Quality quality) const {
    // A negative enum value turns into a huge size_t here, so the single bounds check below covers
    // both ends.
    size_t i = static_cast<size_t>(quality);
    return i < iconGenera.qualityTypes.size() ? iconGenera.qualityTypes[i].IconBackground : kNone;
}

const std::string& GeneralConfig::ItemTypeBackground(GameEnum::ItemType type) const {
    size_t i = static_cast<size_t>(type);
    return i < iconGenera.itemTypes.size() ? iconGenera.itemTypes[i].IconBackground : kNone;
}

// Adds an entry for each enum value that has none and leaves existing ones alone, so repeated
// calls neither duplicate entries nor lose backgrounds. With qualities 0 and 1 present, the first
// one appended is 2.
void GeneralConfig::ItemRestart() {
    for (int v = 0; v < GameEnum::QualityCount; ++v) {
        auto q = static_cast<GameEnum::Quality>(v);
        bool exists = false;
        // Searches by the stored quality rather than by position, so an entry is found wherever it
        // sits in the list.
        for (const auto& e : iconGenera.qualityTypes) exists = exists || e.ItemQuality == q;
        if (exists) {
            engine::Log::InfoF("{0}图标配置已存在数据，不重新生成", GameEnum::NameOf(q));
            continue;
        }
        IconConfig::QualityType entry;
        entry.ItemQuality = q;
        iconGenera.qualityTypes.push_back(entry);
    }
    for (int v = 0; v < GameEnum::ItemTypeCount; ++v) {
        auto t = static_cast<GameEnum::ItemType>(v);
        bool exists = false;
        for (const auto& e : iconGenera.itemTypes) exists = exists || e.specialItemType == t;
        if (exists) {
            engine::Log::InfoF("{0}图标配置已存在数据，不重新生成", GameEnum::NameOf(t));
            continue;
        }
        // Only the type is set; the background keeps its default until someone assigns it.
        IconConfig::ItemType entry;
        entry.specialItemType = t;
        iconGenera.itemTypes.push_back(entry);
    }
}

void GeneralConfig::ClearConfig() {
    iconGenera.qualityTypes.clear();
    iconGenera.itemTypes.clear();
}

void GeneralConfig::Reflect(engine::Fields& f) {
    Config::Reflect(f);
    f("iconGenera", iconGenera);
    f("nullGrid", nullGrid);
    f("gameAttributeColor", gameAttributeColor);
}

void GeneralConfig::Validate(engine::FieldContext& ctx) {
    using namespace config_checks;
    Config::Validate(ctx);
    AssetKey(ctx, "nullGrid", nullGrid);
    // Stays open to the end of the function, so both lists are reported beneath iconGenera, while
    // the inner braces close qualityTypes before itemTypes begins.
    FieldScope icons(ctx, "iconGenera");
    {
        FieldScope list(ctx, "qualityTypes");
        const auto& q = iconGenera.qualityTypes;
        if (q.size() != GameEnum::QualityCount)
            ctx.Fail("needs one entry per quality (" + std::to_string(GameEnum::QualityCount) + "), found " +
                     std::to_string(q.size()));
        for (size_t i = 0; i < q.size(); ++i) {
            FieldScope at(ctx, Index(i));
            // Checks order as well as presence: if the entry at index 0 holds quality 2, the
            // lookup for quality 0 would return the wrong background.
            if (static_cast<size_t>(q[i].ItemQuality) != i) {
                FieldScope s(ctx, "ItemQuality");
                ctx.Fail("entry " + std::to_string(i) + " must describe " +
                         GameEnum::NameOf(static_cast<GameEnum::Quality>(i)));
            }
            AssetKey(ctx, "IconBackground", q[i].IconBackground);
        }
    }
    FieldScope list(ctx, "itemTypes");
    const auto& t = iconGenera.itemTypes;
    if (t.size() != GameEnum::ItemTypeCount)
        ctx.Fail("needs one entry per item type (" + std::to_string(GameEnum::ItemTypeCount) + "), found " +
                 std::to_string(t.size()));
    for (size_t i = 0; i < t.size(); ++i) {
        FieldScope at(ctx, Index(i));
        // Same positional rule as for qualities, since ItemTypeBackground indexes this list
        // directly.
        if (static_cast<size_t>(t[i].specialItemType) != i) {
            FieldScope s(ctx, "specialItemType");
            ctx.Fail("entry " + std::to_string(i) + " must describe " +
                     GameEnum::NameOf(static_cast<GameEnum::ItemType>(i)));
        }
        AssetKey(ctx, "IconBackground", t[i].IconBackground);
    }
}
