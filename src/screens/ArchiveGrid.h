#pragma once
// One card of the archive list: the archive's facts, and start, delete and rename. The card shows the
// record it was handed and keeps no copy: rename writes into that record.
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphics.h"

#include <memory>
#include <string>

class ArchiveGrid : public engine::Component {
public:
    engine::Handle<engine::TextLabel> archiveName;
    engine::Handle<engine::TextLabel> archiveSeed;
    engine::Handle<engine::TextLabel> archiveCreateTime;
    engine::Handle<engine::TextLabel> archiveSaveTime;
    engine::Handle<engine::TextLabel> archiveVersion;
    engine::Handle<engine::TextLabel> archiveSize;
    engine::Handle<engine::TextLabel> gameDay;
    engine::Handle<engine::TextLabel> playPos;
    engine::Handle<engine::TextLabel> copperCoin;
    engine::Handle<engine::TextLabel> sliverCoin;
    engine::Handle<engine::TextLabel> goldCoin;
    engine::Handle<engine::TextLabel> magicCoin;
    engine::Handle<engine::TextLabel> runeCoin;
    engine::Handle<engine::Button> startGame;
    engine::Handle<engine::Button> deleteArchive;
    engine::Handle<engine::Button> rename;

    engine::Event<> onRenameComplete;

    void Reflect(engine::Fields& f) override;
    void InitGrid(const std::shared_ptr<ArchiveData>& data);
    // A card for an archive folder that could not be read: its name or folder, and no button that acts.
    void InitUnreadableGrid(const GameLocalDataManager::UnreadableArchive& archive);

    // Refused names: a text that is not well-formed UTF-8 (cut mid-character).
    static constexpr const char* InvalidNameToast = "存档名称含有无效字符";

    // "yyyy年MM月dd日 HH时mm分ss秒fff毫秒" in local time.
    static std::string FormatTime(engine::DateTime time);
    // "{0:0.###}": at most three decimals, trailing zeros and a bare point dropped.
    static std::string FormatCoordinate(float value);
    static std::string VersionText(const std::string& archiveVersion);
    static std::string PositionText(const glm::vec3& position);

private:
    void StartGame(const std::shared_ptr<ArchiveData>& data);
    void Delete(const std::shared_ptr<ArchiveData>& data);
    void Rename(const std::shared_ptr<ArchiveData>& data);
};
