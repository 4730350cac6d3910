#pragma once
// Owns the player's persisted state: the archive being played and the device settings, and every read and
// write of the save files. Everything else changes the current archive in place and relies on this
// manager to write it at the right moments.
//
// Files under the store's root:
//   LocalData/<_FileName>/ArchiveData.sav   key "ArchiveData"
//   LocalData/UserData.sav                  key "UserData"
// `_FileName` names a folder only when it is a well-formed GUID; an unreadable file is logged, kept and
// never overwritten by a listing or a settings load. The manager holds the save root while the game runs
// (an advisory lock): a second game on the same root writes nothing there.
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

    // An archive folder whose file could not be read: kept, shown as unreadable, never replaced.
    struct UnreadableArchive {
        std::string folder;                // the `_FileName` the folder is named by
        std::optional<std::string> name;   // the stored `_ArchiveName` when the text still tells it
        std::string error;
    };

    void CreateArchive(const std::shared_ptr<ArchiveData>& archiveData, const std::function<void()>& onSuccess = {},
                       const std::function<void()>& onFailure = {});
    // False when nothing was written (no archive, a malformed `_FileName` or name, a failed write).
    bool SaveArchiveData(const std::shared_ptr<ArchiveData>& archiveData);
    // False (after a toast) when there was an archive and it could not be written.
    bool SaveCurrentArchive();
    bool SaveAll() { return SaveCurrentArchive(); }
    void ArchiveRename(const std::shared_ptr<ArchiveData>& archiveData);
    void DeleteArchive(const std::shared_ptr<ArchiveData>& archiveData) { DeleteArchiveData(archiveData); }
    void DeleteArchiveData(const std::shared_ptr<ArchiveData>& archiveData);
    // Fresh records of every readable archive; damaged or foreign folders are logged and skipped. The
    // archive folders that could not be read go to `unreadable` when given.
    std::vector<std::shared_ptr<ArchiveData>> GetAllArchiveData(std::vector<UnreadableArchive>* unreadable = nullptr);
    int64_t GetFolderSize(const std::shared_ptr<ArchiveData>& archiveData);
    std::shared_ptr<UserData> InitUserData();
    void SaveUserData(const std::shared_ptr<UserData>& userData);

    // The store the manager writes through (its root comes from the options on first use).
    engine::SaveStore& Store();
    // Points the manager at another root (tests, tools).
    void UseStoreRoot(const std::filesystem::path& root);
    // False when another running game holds the save root (nothing is written there then).
    bool HoldsSaveRoot() { return Store().LockState() != engine::SaveStore::RootLock::InUse; }

    // The short message players see (the one-second toast), also logged.
    static void ShowToast(const std::string& text);

    void OnPause(bool paused) override;

private:
    static std::string ArchiveFolder(const std::string& fileName) { return filePath() + fileName + "/"; }
    static std::string ArchiveFile(const std::string& fileName) {
        return GetLocalDataPath(fileName + "/" + "ArchiveData");
    }
    // True when `_FileName` may name a folder and the name is text; otherwise logs why not.
    static bool CheckFileName(const ArchiveData& archive, const char* operation);
    void OpenStore(const std::filesystem::path& root);

    std::unique_ptr<engine::SaveStore> store_;
};
