#include "game/LocalPlatformLoginProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "game/PlatformLoginSettings.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "ui/UIManager.h"

#include <algorithm>

LocalPlatformLoginProvider::LocalPlatformLoginProvider(std::filesystem::path dataRoot, engine::SaveStore::RootLock rootLock)
    : store_(std::move(dataRoot)) {
    store_.FollowLock(rootLock);
}

// Holds the provider weakly, so a queued action neither keeps it alive nor touches it once it is
// gone. This needs a provider owned by a shared_ptr: otherwise weak_from_this is empty and the
// action is dropped. Without an engine the action runs inside this call, so callers must settle
// their own state first.
void LocalPlatformLoginProvider::Later(std::function<void(LocalPlatformLoginProvider&)> action) {
    std::weak_ptr<LocalPlatformLoginProvider> self = weak_from_this();
    auto run = [self, action] {
        if (auto p = self.lock()) action(*p);
    };
    // Without a running engine (tools) there is no later frame: answer now.
    if (engine::Engine::HasCurrent()) engine::Engine::Current().NextFrame(run);
    else run();
}

void LocalPlatformLoginProvider::Initialise(const Options& o) {
    calls.push_back("Initialise");
    options = o;
    initialised_ = PlatformLoginSettings::ValidClientId(o.clientId) && PlatformLoginSettings::ValidClientToken(o.clientToken);
    // The values themselves are never written anywhere.
    if (!initialised_) engine::Log::Error("平台登录初始化失败：客户端 ID 或令牌无效");
}

void LocalPlatformLoginProvider::RegisterComplianceCallback(ComplianceHandler handler) {
    calls.push_back("RegisterComplianceCallback");
    compliance_ = std::move(handler);
}

std::optional<PlatformAccount> LocalPlatformLoginProvider::StoredAccount() const {
    PlatformAccount account;
    auto loaded = store_.Load(AccountFile, AccountKey, account);
    if (!loaded.Ok()) return std::nullopt;
    if (account.unionId.empty()) return std::nullopt;
    return account;
}

void LocalPlatformLoginProvider::GetCurrentAccount(AccountAnswer answer) {
    calls.push_back("GetCurrentAccount");
    Later([answer](LocalPlatformLoginProvider& p) {
        AccountResult result;
        switch (p.outcomes.currentAccount) {
            case AccountOutcome::Error: result.error = "读取本地账号失败"; break;
            case AccountOutcome::None: break;
            case AccountOutcome::Stored: {
                if (p.unsaved_) {
                    result.account = *p.unsaved_;
                    break;
                }
                PlatformAccount account;
                auto loaded = p.store_.Load(AccountFile, AccountKey, account);
                if (loaded.status == engine::SaveStore::LoadStatus::Missing) break;
                if (!loaded.Ok() || account.unionId.empty()) result.error = "本地账号文件无法读取";
                else result.account = account;
                break;
            }
        }
        if (answer) answer(result);
    });
}

PlatformAccount LocalPlatformLoginProvider::SignIn(const std::string& nickName) {
    PlatformAccount account;
    account.openId = engine::NewGuid();
    account.unionId = engine::NewGuid();
    account.nickName = nickName;
    if (store_.Save(AccountFile, AccountKey, account)) {
        unsaved_.reset();
    } else {
        engine::Log::Warning("登录账号未能保存，仅本次运行有效：" + store_.LastError());
        unsaved_ = account;
    }
    return account;
}

void LocalPlatformLoginProvider::LoginWithScopes(const std::vector<std::string>& scopes, AccountAnswer answer) {
    calls.push_back("LoginWithScopes");
    lastScopes = scopes;
    const bool scoped = std::find(scopes.begin(), scopes.end(), Scope) != scopes.end();
    // When both conditions fail, the missing scope is the one reported.
    if (!initialised_ || !scoped) {
        Later([answer, scoped](LocalPlatformLoginProvider&) {
            AccountResult result;
            result.error = scoped ? "登录服务未初始化" : "缺少授权范围 public_profile";
            if (answer) answer(result);
        });
        return;
    }
    switch (outcomes.login) {
        case LoginOutcome::Prompt: OpenPrompt(std::move(answer)); return;
        case LoginOutcome::Success:
        case LoginOutcome::Cancel:
        case LoginOutcome::Error:
            Later([answer](LocalPlatformLoginProvider& p) {
                AccountResult result;
                if (p.outcomes.login == LoginOutcome::Success) result.account = p.SignIn(p.outcomes.loginNickName);
                else if (p.outcomes.login == LoginOutcome::Cancel) result.cancelled = true;
                else result.error = "登录失败";
                if (answer) answer(result);
            });
            return;
    }
}

void LocalPlatformLoginProvider::OpenPrompt(AccountAnswer answer) {
    UIManager* ui = UIManager::Instance();
    // A login asked while the popup is still up replaces it: the earlier one counts as cancelled.
    if (ui != nullptr && ui->TryGetUIView<PlatformLoginPopupUIView>() != nullptr) {
        // Taken out and emptied before the popup closes: should closing make the popup report a
        // cancel, finish finds nothing pending and the earlier login is not answered twice. A
        // moved-from function may still hold something, hence the explicit reset.
        AccountAnswer earlier = std::move(pendingPrompt_);
        pendingPrompt_ = {};
        ui->ClosePopupUIView<PlatformLoginPopupUIView>();
        if (earlier) Later([earlier](LocalPlatformLoginProvider&) {
            AccountResult cancelled;
            cancelled.cancelled = true;
            earlier(cancelled);
        });
    }
    PlatformLoginPopupUIView* popup = ui ? ui->OpenPopupUIView<PlatformLoginPopupUIView>() : nullptr;
    if (popup == nullptr) {
        Later([answer](LocalPlatformLoginProvider&) {
            AccountResult result;
            result.error = "登录界面无法打开";
            if (answer) answer(result);
        });
        return;
    }
    pendingPrompt_ = std::move(answer);
    // Ties the callbacks to this popup. If popup 1 is replaced by popup 2, a late callback of the
    // first compares 1 with promptId_ 2 and cannot answer the second login.
    const int id = ++promptId_;
    std::weak_ptr<LocalPlatformLoginProvider> self = weak_from_this();
    auto finish = [self, id](AccountResult result) {
        auto p = self.lock();
        // A replaced popup answers nothing.
        if (!p || !p->pendingPrompt_ || p->promptId_ != id) return;
        AccountAnswer answer = std::move(p->pendingPrompt_);
        p->pendingPrompt_ = {};
        p->Later([answer, result](LocalPlatformLoginProvider&) { answer(result); });
    };
    popup->SetView(
        [self, finish](const std::string& nickName) {
            auto p = self.lock();
            if (!p) return;
            AccountResult result;
            result.account = p->SignIn(nickName);
            finish(result);
        },
        [finish] {
            AccountResult result;
            result.cancelled = true;
            finish(result);
        });
}

void LocalPlatformLoginProvider::Logout() {
    calls.push_back("Logout");
    if (!store_.FileExists(AccountFile) || store_.RemoveFile(AccountFile)) {
        unsaved_.reset();
        return;
    }
    // The file stays, but this run is signed out.
    engine::Log::Warning("登录账号文件未能删除：" + store_.LastError());
    unsaved_.emplace(std::nullopt);
}

// The handler is looked up when the frame comes, so one registered after the request still gets
// the code.
void LocalPlatformLoginProvider::Raise(int code) {
    Later([code](LocalPlatformLoginProvider& p) {
        if (p.compliance_) p.compliance_(code, ComplianceMessage(code));
    });
}

void LocalPlatformLoginProvider::ComplianceStartup(const std::string& unionId) {
    calls.push_back("ComplianceStartup");
    lastUnionId = unionId;
    int code = outcomes.complianceCode;
    // With complianceCodes {1000, 500}, the first check takes 1000, the second 500 and later ones
    // complianceCode. An entry is used up even when the check below turns the answer into 1200.
    if (!outcomes.complianceCodes.empty()) {
        code = outcomes.complianceCodes.front();
        outcomes.complianceCodes.pop_front();
    }
    // A service that was never set up cannot reach its servers.
    if (!initialised_ || unionId.empty()) code = 1200;
    Raise(code);
}

void LocalPlatformLoginProvider::ComplianceExit() {
    calls.push_back("ComplianceExit");
    if (outcomes.exitRaisesCode) Raise(1000);
}

std::string LocalPlatformLoginProvider::ComplianceMessage(int code) {
    switch (code) {
        case 500: return "未受限制";
        case 1000: return "已退出防沉迷";
        case 1001: return "切换账号";
        case 1030: return "当前时段不可游戏";
        case 1050: return "无可玩时长";
        case 1100: return "年龄限制";
        case 1200: return "数据请求失败";
        case 9002: return "关闭实名窗口";
        default: return "";
    }
}
