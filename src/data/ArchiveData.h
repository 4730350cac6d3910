/*
 * Holds a save as plain data with starting values and names each stored field through Reflect. The
 * outer Reflect passes the world and player parts as whole members, and each part lists its own
 * fields in the same way. Building an archive sets only the version; the two times need a separate
 * InitData call.
 */
#pragma once
// One save archive: its world part and its player part. Stored field by field under these exact names.
#include "data/HoldItem.h"
#include "engine/time/DateTime.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class ArchiveData {
public:
    class WorldData {
    public:
        engine::DateTime _GameTime;  // in-game time; nothing advances it yet
        float towerCurrentMoli = 100.0f;
        float towerMaxMoli = 1000.0f;
        std::vector<HoldItem> _StashItem;
        int _StashCapacity = 100;

        // Each string is the stored key and each reference the member it belongs to, so a member
        // added to the class is not covered until it gets a line here. Changing a key breaks the
        // match with archives already stored.
        void Reflect(engine::Fields& f) {
            f("_GameTime", _GameTime);
            f("towerCurrentMoli", towerCurrentMoli);
            f("towerMaxMoli", towerMaxMoli);
            f("_StashItem", _StashItem);
            f("_StashCapacity", _StashCapacity);
        }
    };

    class PlayerData {
    public:
        int _CopperCoin = 100;
        int _SliverCoin = 0;
        int _GoldCoin = 0;
        int _MagicCoin = 10;
        int _RuneCoin = 100;
        glm::vec3 _PlayerPosition{0.0f, 0.0f, 0.0f};
        std::vector<HoldItem> _EquipmentSlots;
        std::vector<HoldItem> _InventorySlots;
        std::vector<HoldItem> _BagItem;
        // A limit stored beside the list, not its size: an empty bag still has capacity 21, and
        // this class never compares the two.
        int _BagCapacity = 21;
        int _InventorySlotsCapacity = 7;
        std::vector<std::string> _CompletedTasks;
        std::vector<std::string> _ItemBlueprint;

        void Reflect(engine::Fields& f) {
            f("_CopperCoin", _CopperCoin);
            f("_SliverCoin", _SliverCoin);
            f("_GoldCoin", _GoldCoin);
            f("_MagicCoin", _MagicCoin);
            f("_RuneCoin", _RuneCoin);
            f("_PlayerPosition", _PlayerPosition);
            f("_EquipmentSlots", _EquipmentSlots);
            f("_InventorySlots", _InventorySlots);
            f("_BagItem", _BagItem);
            f("_BagCapacity", _BagCapacity);
            f("_InventorySlotsCapacity", _InventorySlotsCapacity);
            f("_CompletedTasks", _CompletedTasks);
            f("_ItemBlueprint", _ItemBlueprint);
        }
    };

    std::string _FileName;  // the archive's folder: a GUID, never changes
    std::string _ArchiveName;
    int _ArchiveSeed = 0;
    engine::DateTime _ArchiveCreationTime;
    engine::DateTime _ArchiveSaveTime;
    // Filled by the constructor, before any Reflect call, so a new archive carries the running
    // application's version.
    std::string _ArchiveVersion;
    WorldData _ArchiveWorldData;
    PlayerData _ArchivePlayerData;

    ArchiveData();

    // Stamps creation and save time from one network-time request.
    void InitData();

    void Reflect(engine::Fields& f) {
        f("_FileName", _FileName);
        f("_ArchiveName", _ArchiveName);
        f("_ArchiveSeed", _ArchiveSeed);
        f("_ArchiveCreationTime", _ArchiveCreationTime);
        f("_ArchiveSaveTime", _ArchiveSaveTime);
        f("_ArchiveVersion", _ArchiveVersion);
        f("_ArchiveWorldData", _ArchiveWorldData);
        f("_ArchivePlayerData", _ArchivePlayerData);
    }
};
