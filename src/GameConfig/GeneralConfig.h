#pragma once
// Icon backgrounds of item cells and the colour template of floating attribute texts.
#include "GameConfig/Config.h"
#include "data/GameAttribute.h"
#include "data/GameEnum.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

class GeneralConfig : public Config {
public:
    struct IconConfig {
        struct QualityType {
            GameEnum::Quality ItemQuality = GameEnum::Quality::普通;
            glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
            std::string IconBackground;  // sprite key
            void Reflect(engine::Fields& f) {
                f("ItemQuality", ItemQuality);
                f("color", color);
                f("IconBackground", IconBackground);
            }
        };
        struct ItemType {
            GameEnum::ItemType specialItemType = GameEnum::ItemType::材料;
            std::string IconBackground;  // sprite key
            void Reflect(engine::Fields& f) {
                f("specialItemType", specialItemType);
                f("IconBackground", IconBackground);
            }
        };
        // Indexed by the enum's value: entry k describes value k.
        std::vector<QualityType> qualityTypes;
        std::vector<ItemType> itemTypes;
        void Reflect(engine::Fields& f) {
            f("qualityTypes", qualityTypes);
            f("itemTypes", itemTypes);
        }
    };

    IconConfig iconGenera;
    std::string nullGrid;  // sprite key
    GameAttribute gameAttributeColor;

    // The background of a cell: by quality, or for the screens that single blueprints out, by item type.
    const std::string& QualityBackground(GameEnum::Quality quality) const;
    const std::string& ItemTypeBackground(GameEnum::ItemType type) const;

    // Editor actions: append one entry per enum value that has none yet (in value order), or empty both.
    void ItemRestart();
    void ClearConfig();

    void Reflect(engine::Fields& f) override;
    // Both tables must be complete and in enum order, since cells index them by value.
    void Validate(engine::FieldContext& ctx) override;
};
