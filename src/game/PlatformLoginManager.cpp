#include "game/PlatformLoginManager.h"

#include "data/GameLocalDataManager.h"
#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginSettings.h"
#include "ui/UIManager.h"
#include "ui/WarnPopupUIView.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(PlatformLoginManager);

using engine::Log;

namespace {

const bool g_reset = [] {
    engine::Engine::OnNewEngine([] {
        PlatformLoginManager::hasCheckedCompliance = false;
        PlatformLoginManager::SetProvider(nullptr);
        PlatformLoginManager::SetPromptAtStart(true);
    });
    return true;
}();

void Toast(const std::string& text) { GameLocalDataManager::ShowToast(text); }

void QuitApplication() { engine::Application::Quit(); }

void Warn(const std::string& text, std::function<void()> onConfirm, std::function<void()> onCancel) {
    UIManager* ui = UIManager::Instance();
    WarnPopupUIView* popup = ui ? ui->OpenPopupUIView<WarnPopupUIView>() : nullptr;
    if (popup != nullptr) popup->SetView("防沉迷提示", text, std::move(onConfirm), std::move(onCancel));
}

}  // namespace

PlatformLoginProvider::ComplianceHandler& PlatformLoginManager::ComplianceCallback() {
    static PlatformLoginProvider::ComplianceHandler handler = [](int code, const std::string& message) {
        OnCompliance(code, message);
    };
    return handler;
}

void PlatformLoginManager::OnStart() {
    // A start-up object: it lives for the whole run, like the game manager.
    Owner()->KeepAcrossLoads();
    flowRunning_ = false;
    ownExitsPending_ = 0;
    storedAccountRefusals_ = 0;
    engine::SaveStore& store = GameLocalDataManager::Instance()->Store();
    const std::filesystem::path userRoot = store.Root();
    // A game that does not hold the data folder writes no account file either.
    if (!provider_) provider_ = std::make_shared<LocalPlatformLoginProvider>(userRoot, store.LockState());
    const PlatformLoginSettings settings =
        PlatformLoginSettings::Load(engine::Engine::Current().GetAssets().Root(), userRoot);
    PlatformLoginProvider::Options options;
    options.clientId = settings.clientId;
    options.clientToken = settings.clientToken;
    provider_->Initialise(options);
    provider_->RegisterComplianceCallback(ComplianceCallback());
    complianceRunning_ = false;
    const engine::AppOptions& run = engine::AppOptions::Current();
    ToLogin(promptAtStart_ && run.archive.empty() && run.level.empty());
}

int PlatformLoginManager::BeginFlow() {
    flowRunning_ = true;
    return ++flow_;
}

// A flow that was already replaced must not clear the mark of the one now running.
void PlatformLoginManager::EndFlow(int flow) {
    if (flow == flow_) flowRunning_ = false;
}

void PlatformLoginManager::toLogin() { ToLogin(true); }

void PlatformLoginManager::ToLogin(bool mayPrompt) {
    if (!provider_) return;
    if (flowRunning_) {
        Log::Info("登录流程进行中，忽略重复登录");
        return;
    }
    const int flow = BeginFlow();
    provider_->GetCurrentAccount([flow, mayPrompt](const PlatformLoginProvider::AccountResult& result) {
        if (flow != flow_) return;
        if (!result.error.empty()) Toast("本地无有效用户信息");
        if (result.error.empty() && result.account) {
            if (hasCheckedCompliance) return EndFlow(flow);
            if (storedAccountRefusals_ >= StoredAccountRetries) {
                Log::Warning("本地账号多次认证无效，请重新登录");
                return Login(flow);
            }
            return StartAnti(flow);
        }
        if (!mayPrompt) {
            Log::Info("本次运行不经过开始界面，未打开登录窗口");
            return EndFlow(flow);
        }
        Login(flow);
    });
}

void PlatformLoginManager::OnLoginButtonClick() {
    if (!provider_ || flowRunning_) return;
    Login(BeginFlow());
}

void PlatformLoginManager::Login(int flow) {
    provider_->LoginWithScopes({LocalPlatformLoginProvider::Scope}, [flow](const PlatformLoginProvider::AccountResult& result) {
        if (flow != flow_) return;
        if (result.Failed() || !result.account) {
            Log::Info("用户登录取消或错误");
            return EndFlow(flow);
        }
        // The refusals were counted against the stored account; the new login starts from zero.
        storedAccountRefusals_ = 0;
        StartAnti(flow);
    });
}

void PlatformLoginManager::startAnti() {
    if (!provider_ || flowRunning_) return;
    StartAnti(BeginFlow());
}

void PlatformLoginManager::StartAnti(int flow) {
    Log::Info("开始实名认证");
    provider_->GetCurrentAccount([flow](const PlatformLoginProvider::AccountResult& result) {
        if (flow != flow_ || !provider_) return;
        if (!result.account || !result.error.empty()) return EndFlow(flow);
        // Results after a new start belong to the new check, not to an earlier exit.
        ownExitsPending_ = 0;
        complianceRunning_ = true;
        provider_->ComplianceStartup(result.account->unionId);
    });
}

void PlatformLoginManager::loginOut() {
    if (provider_) {
        provider_->Logout();
        ++ownExitsPending_;
        provider_->ComplianceExit();
    }
    hasCheckedCompliance = false;
    complianceRunning_ = false;
    // The running flow is abandoned: whatever it still waits for is dropped.
    ++flow_;
    flowRunning_ = false;
    storedAccountRefusals_ = 0;
    Toast("退出登录");
}

// The order matters: loginOut clears flowRunning_ and hasCheckedCompliance, either of which would
// make toLogin stop early.
void PlatformLoginManager::SwitchLogin() {
    loginOut();
    toLogin();
}

void PlatformLoginManager::OnCompliance(int code, const std::string&) {
    auto logLine = [code](const char* text) { Log::Info(fmt::format("{0}{1}", code, text)); };
    if (code == 1000 && ownExitsPending_ > 0) {
        --ownExitsPending_;
        logLine("退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页");
        return;
    }
    switch (code) {
        case 500:
        case 1000:
        case 1001:
        case 1030:
        case 1050:
        case 1100:
        case 1200:
        case 9002: break;
        default: return;
    }
    // An answer of a check that a logout ended belongs to nobody any more.
    if (!complianceRunning_) {
        Log::Info(fmt::format("登出后收到的防沉迷结果已忽略：{0}", code));
        return;
    }
    // The check has answered: this flow is over, whatever comes next.
    flowRunning_ = false;
    switch (code) {
        case 500:
            logLine("玩家未受到限制，正常进入游戏");
            Toast("玩家未受到限制，正常进入游戏");
            hasCheckedCompliance = true;
            storedAccountRefusals_ = 0;
            break;
        case 1000:
            logLine("退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页");
            ++storedAccountRefusals_;
            toLogin();
            break;
        case 1001:
            logLine("用户点击切换账号，游戏应返回到登录页");
            loginOut();
            toLogin();
            break;
        case 1030: logLine("用户当前时间无法进行游戏，此时用户只能退出游戏或切换账号"); break;
        case 1050: logLine("用户无可玩时长，此时用户只能退出游戏或切换账号"); break;
        case 1100:
            logLine("当前用户因触发应用设置的年龄限制无法进入游戏");
            Warn("年龄限制无法进入游戏，将退出游戏，点击取消可切换账号", QuitApplication, [] {
                loginOut();
                toLogin();
            });
            break;
        case 1200:
            logLine("数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常");
            Warn("数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常，将退出游戏",
                 QuitApplication, QuitApplication);
            break;
        case 9002:
            logLine("实名过程中点击了关闭实名窗，游戏可重新开始防沉迷认证");
            QuitApplication();
            break;
    }
}
