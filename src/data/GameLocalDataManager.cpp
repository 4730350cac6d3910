#include "data/GameLocalDataManager.h"

#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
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

engine::SaveStore& GameLocalDataManager::Store() {
    if (!store_) OpenStore(engine::SaveStore::DefaultRoot(GameFolderName));
    return *store_;
}

void GameLocalDataManager::UseStoreRoot(const std::filesystem::path& root) { OpenStore(root); }

void GameLocalDataManager::OpenStore(const std::filesystem::path& root) {
    store_.reset();  // lets go of the old root first
    store_ = std::make_unique<engine::SaveStore>(root);
    switch (store_->LockRoot()) {
        case engine::SaveStore::RootLock::InUse:
            Log::Error("存档目录正被另一个运行中的游戏使用，本次运行不写入存档：" + store_->RootPath());
            break;
        case engine::SaveStore::RootLock::Unavailable:
            Log::Warning("存档目录无法加锁：" + store_->LastError());
            break;
        default: break;
    }
}

void GameLocalDataManager::ShowToast(const std::string& text) {
    Log::Info(text);
    // The UI manager lives in the bootstrap scene; without it (tools, tests) the line above is all.
    UIManager* ui = engine::Engine::Current().FindFirst<UIManager>();
    if (ui == nullptr) return;
    if (AutoDismiss* toast = ui->OpenOneShotPopupUIView<AutoDismiss>()) toast->SetView(text);
}

bool GameLocalDataManager::CheckFileName(const ArchiveData& archive, const char* operation) {
    if (!engine::IsGuid(archive._FileName)) {
        Log::ErrorF("存档文件名无效，{0}已取消：\"{1}\"", operation, archive._FileName);
        return false;
    }
    // A name that is not text would be stored with a replacement character and never found again.
    if (!engine::IsValidUtf8(archive._ArchiveName)) {
        Log::ErrorF("存档名称不是有效的 UTF-8 文字，{0}已取消", operation);
        return false;
    }
    return true;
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
    if (Store().FolderExists(folder)) {
        Log::InfoF("{0}：存档已存在", "ArchiveData");
        ShowToast("存档路径重复：" + archiveData->_FileName);
        if (onFailure) onFailure();
        return;
    }
    archiveData->InitData();
    if (!Store().Save(ArchiveFile(archiveData->_FileName), kArchiveKey, *archiveData)) {
        const std::string why = Store().LastError();
        // The folder was not there before: an empty one left behind would be an unreadable archive.
        if (Store().FolderExists(folder) && !Store().DeleteFolder(folder))
            Log::Error("创建失败的存档文件夹未能删除：" + Store().LastError());
        Log::Error("创建存档失败：" + why);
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

bool GameLocalDataManager::SaveCurrentArchive() {
    if (currentArchiveData && !SaveArchiveData(currentArchiveData)) {
        ShowToast("存档保存失败：" + currentArchiveData->_ArchiveName);
        // The window closing now stays up until the toast has been seen.
        engine::Application::HoldClose(AutoDismiss::kSeconds);
        return false;
    }
    Log::Info("保存当前存档数据完成");
    return true;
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

namespace {

// The stored name of an archive whose record did not read, when its text still holds one.
std::optional<std::string> StoredName(const engine::SaveStore::Loaded& loaded) {
    if (loaded.status != engine::SaveStore::LoadStatus::BadRecord || !loaded.value.is_object()) return std::nullopt;
    auto it = loaded.value.find("_ArchiveName");
    if (it == loaded.value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::vector<std::shared_ptr<ArchiveData>> GameLocalDataManager::GetAllArchiveData(
    std::vector<UnreadableArchive>* unreadable) {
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
            if (loaded.status != engine::SaveStore::LoadStatus::Missing || Store().FileExists(file)) {
                Log::Error("存档无法读取，已跳过：" + loaded.error);
                if (unreadable) unreadable->push_back({name, StoredName(loaded), loaded.error});
            } else {
                Log::Error("存档文件缺失，已跳过：" + loaded.error);
            }
            continue;
        }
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

namespace {
bool IsDamaged(engine::SaveStore::LoadStatus status) {
    using S = engine::SaveStore::LoadStatus;
    return status == S::Unreadable || status == S::NoKey || status == S::BadRecord;
}
}  // namespace

std::shared_ptr<UserData> GameLocalDataManager::InitUserData() {
    auto user = std::make_shared<UserData>();
    const std::string file = GetLocalDataPath("UserData");
    if (Store().Occupied(file)) {
        auto loaded = Store().Load(file, kUserKey, *user);
        if (loaded.Ok()) {
            Log::Info("存在用户配置，直接获取");
        } else if (loaded.status == engine::SaveStore::LoadStatus::Failed) {
            // Reading failed, which says nothing of the file: it stays as it is for the next run.
            Log::Error("用户配置读取失败，本次使用默认设置：" + loaded.error);
            user = std::make_shared<UserData>();
        } else {
            // Defaults for this run; the damaged file is kept beside, out of the way of the next save.
            auto aside = Store().SetAside(file);
            Log::Error("用户配置无法读取，使用默认设置：" + loaded.error +
                       (aside ? "（原文件已另存为 " + aside->filename().string() + "）" : std::string()));
            user = std::make_shared<UserData>();
        }
    }
    currentUserData = user;
    return user;
}

void GameLocalDataManager::SaveUserData(const std::shared_ptr<UserData>& userData) {
    if (!userData) return;
    currentUserData = userData;
    const std::string file = GetLocalDataPath("UserData");
    // A damaged settings file is kept beside rather than replaced.
    if (Store().Occupied(file) && IsDamaged(Store().LoadJson(file, kUserKey).status)) {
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
