/*
 * Fills one card from an archive record and ties its three buttons to that same shared record, so
 * a click acts on what the labels show. Starting makes the record current and hands it to the
 * loading popup, deletion waits for a confirmation, and renaming waits for typed text, then raises
 * the event on which the owner of the list can rebuild it. The button listeners reach the card
 * through a handle and do nothing once it is gone. An archive that could not be read is shown
 * without listeners and with its buttons disabled.
 */
#include "screens/ArchiveGrid.h"
#include "screens/ClickSound.h"

#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Layout.h"
#include "game/LoadingPopupUIView.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/StartUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/UIManager.h"
#include "ui/WarnPopupUIView.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(ArchiveGrid);

namespace {


// A handle that resolves to no label is skipped, so a card lacking some labels still fills the
// others.
void SetLabel(const engine::Handle<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* l = label.Get()) l->SetText(text);
}


}  // namespace

void ArchiveGrid::Reflect(engine::Fields& f) {
    f("archiveName", archiveName);
    f("archiveSeed", archiveSeed);
    f("archiveCreateTime", archiveCreateTime);
    f("archiveSaveTime", archiveSaveTime);
    f("archiveVersion", archiveVersion);
    f("archiveSize", archiveSize);
    f("gameDay", gameDay);
    f("playPos", playPos);
    f("copperCoin", copperCoin);
    f("sliverCoin", sliverCoin);
    f("goldCoin", goldCoin);
    f("magicCoin", magicCoin);
    f("runeCoin", runeCoin);
    f("startGame", startGame);
    f("deleteArchive", deleteArchive);
    f("rename", rename);
}

std::string ArchiveGrid::FormatTime(engine::DateTime time) {
    const engine::DateTime::Civil c = time.ToLocalCivil();
    // The fraction of a second is cut to whole milliseconds, not rounded, and zero-padded: 7 ms
    // prints as 007.
    return fmt::format("{:04}年{:02}月{:02}日 {:02}时{:02}分{:02}秒{:03}毫秒", c.year, c.month, c.day, c.hour, c.minute,
                       c.second, c.subTicks / engine::DateTime::TicksPerMillisecond);
}

std::string ArchiveGrid::FormatCoordinate(float value) {
    std::string text = engine::FormatFixed(static_cast<double>(value), 3);
    // Zeros are trimmed only behind a point, otherwise "100" would shrink to "1". With one,
    // "12.500" becomes "12.5", and "3.000" becomes "3." and then "3".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A tiny negative value such as -0.0001 is fixed to "-0.000" and trimmed to "-0"; the sign is
    // dropped here.
    if (text == "-0") text = "0";
    return text;
}

std::string ArchiveGrid::VersionText(const std::string& version) {
    const std::string& current = engine::Application::Version();
    // The comparison is for exact equality of the two strings. A mismatch changes the text alone:
    // the card's start button stays usable.
    if (version == current) return "存档版本：" + version;
    return "存档版本：" + version + "(版本不匹配!!! 当前游戏版本：" + current + ")";
}

std::string ArchiveGrid::PositionText(const glm::vec3& p) {
    return "最后停留位置：X:" + FormatCoordinate(p.x) + " Y:" + FormatCoordinate(p.y) + " Z:" + FormatCoordinate(p.z);
}

// Call it once per card: listeners are added, not replaced, so a second call would make one click
// act twice. A null record leaves the card untouched, with no listeners.
void ArchiveGrid::InitGrid(const std::shared_ptr<ArchiveData>& data) {
    if (!data) return;
    engine::Handle<ArchiveGrid> self(this);
    if (engine::Button* b = startGame.Get())
        b->onClick.AddListener([self, data] {
            if (ArchiveGrid* g = self.Get()) g->StartGame(data);
        });
    if (engine::Button* b = deleteArchive.Get())
        b->onClick.AddListener([self, data] {
            if (ArchiveGrid* g = self.Get()) g->Delete(data);
        });
    if (engine::Button* b = rename.Get())
        b->onClick.AddListener([self, data] {
            if (ArchiveGrid* g = self.Get()) g->Rename(data);
        });

    const ArchiveData::PlayerData& player = data->_ArchivePlayerData;
    SetLabel(archiveName, "存档名称：" + data->_ArchiveName);
    SetLabel(archiveSeed, "种子数：" + std::to_string(data->_ArchiveSeed));
    SetLabel(archiveCreateTime, "存档创建时间：" + FormatTime(data->_ArchiveCreationTime));
    SetLabel(archiveSaveTime, "存档保存时间：" + FormatTime(data->_ArchiveSaveTime));
    SetLabel(archiveVersion, VersionText(data->_ArchiveVersion));
    // Stays 0, and is shown as such, when there is no data manager.
    int64_t size = 0;
    if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) size = manager->GetFolderSize(data);
    SetLabel(archiveSize, "存档大小：" + Utility::StringRelate::FormatSize(size));
    // Integer division counts completed days: 2160000000000 ticks / 864000000000 gives 2, and
    // anything below one divisor shows 0.
    SetLabel(gameDay, fmt::format("游戏天数：{0}天", data->_ArchiveWorldData._GameTime.Ticks() / 864000000000LL));
    SetLabel(playPos, PositionText(player._PlayerPosition));
    SetLabel(copperCoin, "铜币：" + std::to_string(player._CopperCoin));
    SetLabel(sliverCoin, "银币：" + std::to_string(player._SliverCoin));
    SetLabel(goldCoin, "金币：" + std::to_string(player._GoldCoin));
    SetLabel(magicCoin, "魔法币：" + std::to_string(player._MagicCoin));
    SetLabel(runeCoin, "符文币：" + std::to_string(player._RuneCoin));

    // The card's size follows its texts at once.
    if (engine::TextLabel* name = archiveName.Get()) {
        // The label is laid out first, so its parent is then arranged around the new size.
        engine::LayoutGroup::ForceRebuild(name->Owner());
        if (engine::SceneObject* parent = name->Owner()->Parent()) engine::LayoutGroup::ForceRebuild(parent);
    }
}

void ArchiveGrid::InitUnreadableGrid(const GameLocalDataManager::UnreadableArchive& archive) {
    // The folder stands in for the name when none could be recovered.
    SetLabel(archiveName, "存档无法读取：" + (archive.name ? *archive.name : archive.folder));
    SetLabel(archiveSeed, "存档文件夹：" + archive.folder);
    // Blanked so that no text from the card template is left looking like a fact about this
    // archive.
    for (auto* label : {&archiveCreateTime, &archiveSaveTime, &archiveVersion, &archiveSize, &gameDay, &playPos,
                        &copperCoin, &sliverCoin, &goldCoin, &magicCoin, &runeCoin})
        SetLabel(*label, "");
    // Kept as it is on disk: nothing on this card may start, rename or delete what could not be read.
    for (auto* button : {&startGame, &deleteArchive, &rename})
        if (engine::Button* b = button->Get()) b->interactable = false;
    if (engine::TextLabel* name = archiveName.Get()) {
        engine::LayoutGroup::ForceRebuild(name->Owner());
        if (engine::SceneObject* parent = name->Owner()->Parent()) engine::LayoutGroup::ForceRebuild(parent);
    }
}

void ArchiveGrid::StartGame(const std::shared_ptr<ArchiveData>& data) {
    ClickSound();
    if (engine::Button* b = startGame.Get()) {
        // A repeated click ends here: the first one disables the button before any loading begins,
        // and nothing in this class enables it again.
        if (!b->interactable) return;
        b->interactable = false;
    }
    // Set before the loading popup opens, so code run from there on already finds this record as
    // the current one.
    if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) manager->currentArchiveData = data;
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    // The list and the start screen close as soon as the loading popup is up.
    auto* loading = ui->OpenPopupUIView<LoadingPopupUIView>([ui] {
        ui->ClosePopupUIView<ArchivePopupUIView>();
        ui->CloseUIView<StartUIView>();
    });
    if (loading != nullptr) loading->LoadMainWorld(data);
}

void ArchiveGrid::Delete(const std::shared_ptr<ArchiveData>& data) {
    ClickSound();
    UIManager* ui = UIManager::Instance();
    WarnPopupUIView* warn = ui ? ui->OpenPopupUIView<WarnPopupUIView>() : nullptr;
    if (warn == nullptr) return;
    // The card may be rebuilt away while the question is open, hence a handle; the record itself
    // is kept alive by the callback's shared pointer.
    engine::Handle<engine::SceneObject> card(Owner());
    warn->SetView("删除存档", fmt::format("删除存档：{0}\n（该操作会永久删除存档）", data->_ArchiveName),
                  [data, card] {
                      if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) manager->DeleteArchive(data);
                      // Just this card is removed; the rest of the list is not read again from
                      // disk.
                      if (engine::SceneObject* o = card.Get()) engine::Engine::Current().Destroy(o);
                  },
                  {});
}

void ArchiveGrid::Rename(const std::shared_ptr<ArchiveData>& data) {
    UIManager* ui = UIManager::Instance();
    InputPopupUIView* input = ui ? ui->OpenPopupUIView<InputPopupUIView>() : nullptr;
    if (input == nullptr) return;
    engine::Handle<ArchiveGrid> self(this);
    // The text may arrive after the card is gone. The record is captured on its own, so the rename
    // still goes through and just the event is skipped.
    input->WaitGetInputText([self, data](const std::string& text) {
        ClickSound();
        // Both refusals come before the record is touched, so a rejected text leaves the old name
        // in place.
        if (!engine::IsValidUtf8(text)) {
            GameLocalDataManager::ShowToast(InvalidNameToast);
            return;
        }
        if (engine::IsBlankText(text)) {
            GameLocalDataManager::ShowToast("输入不能为空");
            return;
        }
        // The manager is handed the record with the new name already in it, so this assignment
        // must come first.
        data->_ArchiveName = text;
        if (GameLocalDataManager* manager = GameLocalDataManager::Instance()) manager->ArchiveRename(data);
        // Keep this last: the archive list answers by clearing its cards, this one included, so
        // the card must not be used afterwards.
        if (ArchiveGrid* g = self.Get()) g->onRenameComplete.Invoke();
    });
}
