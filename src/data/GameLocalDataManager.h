#pragma once
// Owns the player's persisted state: the archive being played and the device settings, and every read and
// write of the save files. Everything else changes the current archive in place and relies on this
// manager to write it at the right moments.
//
// Files under the store's root:
//   LocalData/<_FileName>/ArchiveData.sav   key "ArchiveData"
//   LocalData/UserData.sav                  key "UserData"
// `_FileName` names a folder only when it is a well-formed GUID; an unreadable file is logged, kept and
// never overwritten by a listing or a settings load.
#include "core/SingletonObject.h"
#include "data/ArchiveData.h"
#include "data/UserData.h"
#include "engine/save/SaveStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameLocalDataManager : public SingletonObject<GameLocalDataManager> {
public:
    // The folder the store's default root is named after.
    static constexpr const char* GameFolderName = "RuneTower";

    std::shared_ptr<ArchiveData> currentArchiveData;  // none until an archive is started
    std::shared_ptr<UserData> currentUserData;
    std::string currentArchiveLoaclPath;

    // The archive being played through the live manager; none before one is started.
    static std::shared_ptr<ArchiveData> CurrentArchive() {
        GameLocalDataManager* data = Instance();
        return data ? data->currentArchiveData : nullptr;
    }

    static std::string filePath() { return "LocalData/"; }
    static std::string terrainChunkLocalDataPath() { return "LocalData/TerrainChunkLocalData/"; }
    static std::string GetLocalDataPath(const std::string& fileName) { return filePath() + fileName + ".sav"; }

    void CreateArchive(const std::shared_ptr<ArchiveData>& archiveData, const std::function<void()>& onSuccess = {},
                       const std::function<void()>& onFailure = {});
    // False when nothing was written (no archive, a malformed `_FileName`, a failed write).
    bool SaveArchiveData(const std::shared_ptr<ArchiveData>& archiveData);
    void SaveCurrentArchive();
    void SaveAll() { SaveCurrentArchive(); }
    void ArchiveRename(const std::shared_ptr<ArchiveData>& archiveData);
    void DeleteArchive(const std::shared_ptr<ArchiveData>& archiveData) { DeleteArchiveData(archiveData); }
    void DeleteArchiveData(const std::shared_ptr<ArchiveData>& archiveData);
    // Fresh records of every readable archive; damaged or foreign folders are logged and skipped.
    std::vector<std::shared_ptr<ArchiveData>> GetAllArchiveData();
    int64_t GetFolderSize(const std::shared_ptr<ArchiveData>& archiveData);
    std::shared_ptr<UserData> InitUserData();
    void SaveUserData(const std::shared_ptr<UserData>& userData);

    // The store the manager writes through (its root comes from the options on first use).
    engine::SaveStore& Store();
    // Points the manager at another root (tests, tools).
    void UseStoreRoot(const std::filesystem::path& root);

    // The short message players see (the one-second toast), also logged.
    static void ShowToast(const std::string& text);

    void OnPause(bool paused) override;

private:
    static std::string ArchiveFolder(const std::string& fileName) { return filePath() + fileName + "/"; }
    static std::string ArchiveFile(const std::string& fileName) {
        return GetLocalDataPath(fileName + "/" + "ArchiveData");
    }
    // True when `_FileName` may name a folder; otherwise logs why not.
    static bool CheckFileName(const ArchiveData& archive, const char* operation);

    std::unique_ptr<engine::SaveStore> store_;
};
