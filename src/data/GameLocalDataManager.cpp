/*
 * Reads and writes the archives and the settings through one SaveStore that is built on first use.
 * An operation that takes an archive record checks its _FileName before building a path from it,
 * so the folder and the record must agree. Creating an archive writes it without making it the
 * current one, and listing returns new objects, which is why renaming and deleting match the
 * current archive by _FileName. currentArchiveData is shared with its users, so the next save
 * writes whatever they changed in place.
 */
#include "data/GameLocalDataManager.h"

#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "game/TimeUtility.h"
#include "ui/AutoDismiss.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(GameLocalDataManager);

using engine::Log;

namespace {
constexpr const char* kArchiveKey = "ArchiveData";
constexpr const char* kUserKey = "UserData";
}  // namespace

// The default root is resolved only here, so calling UseStoreRoot before anything touches the
// store keeps that root from being used at all.
engine::SaveStore& GameLocalDataManager::Store() {
    if (!store_) store_ = std::make_unique<engine::SaveStore>(engine::SaveStore::DefaultRoot(GameFolderName));
    return *store_;
}

// Replacing the store destroys the old one, so a reference obtained earlier from Store() must not
// be kept across this call. The current archive and settings stay in memory and are not read again
// from the new root.
void GameLocalDataManager::UseStoreRoot(const std::filesystem::path& root) {
    store_ = std::make_unique<engine::SaveStore>(root);
}

void GameLocalDataManager::ShowToast(const std::string& text) {
    Log::Info(text);
    // The UI manager lives in the bootstrap scene; without it (tools, tests) the line above is all.
    UIManager* ui = engine::Engine::Current().FindFirst<UIManager>();
    if (ui == nullptr) return;
    if (AutoDismiss* toast = ui->OpenOneShotPopupUIView<AutoDismiss>()) toast->SetView(text);
}

// The name becomes part of a path that is written to or deleted. An empty one would make
// ArchiveFolder answer "LocalData//", which is the folder holding all the archives.
bool GameLocalDataManager::CheckFileName(const ArchiveData& archive, const char* operation) {
    if (engine::IsGuid(archive._FileName)) return true;
    Log::ErrorF("存档文件名无效，{0}已取消：\"{1}\"", operation, archive._FileName);
    return false;
}

void GameLocalDataManager::CreateArchive(const std::shared_ptr<ArchiveData>& archiveData,
                                         const std::function<void()>& onSuccess,
                                         const std::function<void()>& onFailure) {
    if (!archiveData || !CheckFileName(*archiveData, "创建存档")) {
        if (onFailure) onFailure();
        return;
    }
    const std::string folder = ArchiveFolder(archiveData->_FileName);
    currentArchiveLoaclPath = folder;
    // The folder alone decides: an existing one refuses the creation even when the save inside it
    // cannot be read, so nothing already there is overwritten.
    if (Store().FolderExists(folder)) {
        Log::InfoF("{0}：存档已存在", "ArchiveData");
        ShowToast("存档路径重复：" + archiveData->_FileName);
        if (onFailure) onFailure();
        return;
    }
    // InitData runs after the refusals above, so a rejected record is handed back as it came.
    archiveData->InitData();
    if (!Store().Save(ArchiveFile(archiveData->_FileName), kArchiveKey, *archiveData)) {
        Log::Error("创建存档失败：" + Store().LastError());
        if (onFailure) onFailure();
        return;
    }
    if (onSuccess) onSuccess();
    Log::Info("创建存档完成");
    Log::InfoF("Create LocalData {0}", "ArchiveData");
}

bool GameLocalDataManager::SaveArchiveData(const std::shared_ptr<ArchiveData>& archiveData) {
    if (!archiveData || !CheckFileName(*archiveData, "保存存档")) return false;
    // The time is stamped before the write so that the file carries it. A failed write leaves the
    // new time on the record in memory.
    archiveData->_ArchiveSaveTime = TimeUtility::GetNetworkTimePool(500);
    if (!Store().Save(ArchiveFile(archiveData->_FileName), kArchiveKey, *archiveData)) {
        Log::Error("保存" + archiveData->_ArchiveName + "存档数据失败：" + Store().LastError());
        return false;
    }
    Log::Info("保存" + archiveData->_ArchiveName + "存档数据完成");
    return true;
}

void GameLocalDataManager::SaveCurrentArchive() {
    SaveArchiveData(currentArchiveData);
    Log::Info("保存当前存档数据完成");
}

void GameLocalDataManager::ArchiveRename(const std::shared_ptr<ArchiveData>& archiveData) {
    if (!archiveData) return;
    // The card holds a listed copy; the archive being played must carry the new name too, or its next
    // save would write the old one back.
    if (currentArchiveData && currentArchiveData != archiveData &&
        currentArchiveData->_FileName == archiveData->_FileName)
        currentArchiveData->_ArchiveName = archiveData->_ArchiveName;
    if (!SaveArchiveData(archiveData)) return;
    Log::InfoF("成功修改存档名称：{0}", archiveData->_ArchiveName);
}

void GameLocalDataManager::DeleteArchiveData(const std::shared_ptr<ArchiveData>& archiveData) {
    if (!archiveData || !CheckFileName(*archiveData, "删除存档")) return;
    // The files go first. If that fails, the current archive stays set and can still be saved.
    if (!Store().DeleteFolder(ArchiveFolder(archiveData->_FileName))) {
        Log::Error("删除" + archiveData->_ArchiveName + "存档数据失败：" + Store().LastError());
        return;
    }
    // A deleted archive must not come back with the next save of the current one.
    if (currentArchiveData && currentArchiveData->_FileName == archiveData->_FileName) currentArchiveData.reset();
    Log::Info("删除" + archiveData->_ArchiveName + "存档数据完成");
}

std::vector<std::shared_ptr<ArchiveData>> GameLocalDataManager::GetAllArchiveData() {
    std::vector<std::shared_ptr<ArchiveData>> out;
    if (!Store().FolderExists(filePath())) {
        Log::Info("暂无存档");
        return out;
    }
    for (const std::string& name : Store().ListFolders(filePath())) {
        if (!engine::IsGuid(name)) continue;  // not an archive folder (the terrain data, a user's own)
        const std::string file = ArchiveFile(name);
        auto archive = std::make_shared<ArchiveData>();
        auto loaded = Store().Load(file, kArchiveKey, *archive);
        if (!loaded.Ok()) {
            // A Missing status while the file exists is reported as unreadable, so the "missing"
            // message appears only when the file really is absent.
            if (loaded.status != engine::SaveStore::LoadStatus::Missing || Store().FileExists(file))
                Log::Error("存档无法读取，已跳过：" + loaded.error);
            else
                Log::Error("存档文件缺失，已跳过：" + loaded.error);
            continue;
        }
        // Later saves, renames and deletions build their path from _FileName, not from the folder
        // it was found in. A folder copied by hand under another GUID would otherwise act on the
        // original archive.
        if (archive->_FileName != name) {
            Log::ErrorF("存档文件名与文件夹不符，已跳过：{0} 记录为 \"{1}\"", name, archive->_FileName);
            continue;
        }
        out.push_back(std::move(archive));
    }
    return out;
}

int64_t GameLocalDataManager::GetFolderSize(const std::shared_ptr<ArchiveData>& archiveData) {
    if (!archiveData || !CheckFileName(*archiveData, "计算存档大小")) return 0;
    auto size = Store().FolderSize(ArchiveFolder(archiveData->_FileName));
    // A size that cannot be determined answers 0, the same as an empty folder.
    return size ? static_cast<int64_t>(*size) : 0;
}

std::shared_ptr<UserData> GameLocalDataManager::InitUserData() {
    auto user = std::make_shared<UserData>();
    const std::string file = GetLocalDataPath("UserData");
    if (Store().Occupied(file)) {
        auto loaded = Store().Load(file, kUserKey, *user);
        if (loaded.Ok()) {
            Log::Info("存在用户配置，直接获取");
        } else {
            // Defaults for this run; the damaged file is kept beside, out of the way of the next save.
            auto aside = Store().SetAside(file);
            Log::Error("用户配置无法读取，使用默认设置：" + loaded.error +
                       (aside ? "（原文件已另存为 " + aside->filename().string() + "）" : std::string()));
            // A failed load may already have filled some fields, so a new object guarantees plain
            // defaults.
            user = std::make_shared<UserData>();
        }
    }
    currentUserData = user;
    return user;
}

void GameLocalDataManager::SaveUserData(const std::shared_ptr<UserData>& userData) {
    if (!userData) return;
    // The settings become current before the write, so they apply for this run even if saving them
    // fails.
    currentUserData = userData;
    const std::string file = GetLocalDataPath("UserData");
    // A damaged settings file is kept beside rather than replaced.
    if (Store().Occupied(file) && !Store().LoadJson(file, kUserKey).Ok()) {
        if (auto aside = Store().SetAside(file))
            Log::Error("用户配置无法读取，原文件已另存为 " + aside->filename().string());
    }
    if (!Store().Save(file, kUserKey, *userData)) {
        Log::Error("保存用户数据失败：" + Store().LastError());
        return;
    }
    Log::Info("保存用户数据");
}

void GameLocalDataManager::OnPause(bool paused) {
    // Saves on entering the pause and not on resuming. With no archive started, SaveArchiveData
    // returns false and writes nothing.
    if (paused) SaveCurrentArchive();
}
