// The platform login and compliance flow against our own provider: start-up with and without a stored
// account, every compliance code, and the guards on the flow.
#include "support/StartFlowFixture.h"

#include "game/PlatformLoginSettings.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/StartUIView.h"
#include "ui/WarnPopupUIView.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace engine;

namespace {

// The provider records its calls by name in p.calls, so this counts exact matches. Tests that
// start after a boot take the count first and compare it later, because start-up has already added
// calls of its own.
int CallCount(const LocalPlatformLoginProvider& p, const std::string& name) {
    return static_cast<int>(std::count(p.calls.begin(), p.calls.end(), name));
}

// Reads in binary mode, so two reads compare byte for byte. A file that can't be opened gives an
// empty string rather than an error.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two runs share one data folder: the first goes through the prompt and stores an account, and the
// second must find that account without asking.
TEST_F(StartFlowTest, FirstStartAsksForANicknameThenPassesTheCheckAndAnotherRunReusesTheAccount) {
    Boot();
    Frames(2);
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    // A blank name is refused in the popup itself.
    prompt->nickName->SetText("   ");
    // The click still lands, but the popup stays open with its tip, which is why the same prompt
    // pointer can be used again below.
    ASSERT_TRUE(Click(prompt->login));
    EXPECT_EQ(prompt->tips->Text(), "昵称不能为空");
    // The spaces around the name are there to be trimmed: the stored nickname further down is 林夕
    // alone.
    prompt->nickName->SetText("  林夕 ");
    ASSERT_TRUE(Click(prompt->login));
    // The login, the storing of the account and the compliance answer each need frames to pass;
    // none of them is complete when the click returns.
    Frames(6);
    EXPECT_EQ(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance);
    EXPECT_TRUE(log_.Contains("开始实名认证"));
    // A compliance log line is the code followed directly by its text, here 500 and then the
    // sentence that the toast shows without the number.
    EXPECT_TRUE(log_.Contains("500玩家未受到限制，正常进入游戏"));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"玩家未受到限制，正常进入游戏"});

    // What the service was given.
    const auto& o = provider_->options;
    EXPECT_TRUE(PlatformLoginSettings::ValidClientId(o.clientId));
    EXPECT_TRUE(PlatformLoginSettings::ValidClientToken(o.clientToken));
    EXPECT_TRUE(o.enableLog && o.showSwitchAccount && o.useAgeRange);
    EXPECT_EQ(o.region, "CN");
    EXPECT_EQ(o.preferredLanguage, "zh-Hans");
    EXPECT_EQ(provider_->lastScopes, std::vector<std::string>{"public_profile"});
    auto stored = provider_->StoredAccount();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->nickName, "林夕");
    // The check must be made for the account just created, so the id handed to the service is
    // compared with the one stored.
    EXPECT_EQ(provider_->lastUnionId, stored->unionId);
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "Platform/Account.sav"));
    // The client id and token never reach the log.
    for (const auto& line : log_.Lines()) {
        // The line itself is printed on failure, to show which message carried the value.
        EXPECT_EQ(line.text.find(o.clientId), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(o.clientToken), std::string::npos) << line.text;
    }

    // The next run on the same data folder goes straight to the check.
    engine_.reset();
    // A new engine and a new provider leave the files under root_ as the link between the two
    // runs.
    engine_ = std::make_unique<Engine>(std::make_unique<RecordingBackend>());
    provider_ = std::make_shared<Provider>(root_.Path());
    Boot();
    Frames(6);
    // The new provider starts with an empty call list, so zero means this run never asked for a
    // login.
    EXPECT_EQ(CallCount(*provider_, "LoginWithScopes"), 0);
    EXPECT_EQ(provider_->lastUnionId, stored->unionId);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance);
}

// A failed read of the account is treated like having none: the player gets a toast and the flow
// moves on to the login. Cancelling that login ends the flow without a check.
TEST_F(StartFlowTest, AccountReadFailureToastsThenLogsInAndACancelledLoginOnlyLogs) {
    // The outcomes must be set before Boot, since the start-up flow reads the account and logs in
    // during the frames that follow it.
    provider_->outcomes.currentAccount = Provider::AccountOutcome::Error;
    provider_->outcomes.login = Provider::LoginOutcome::Cancel;
    Boot();
    Frames(4);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"本地无有效用户信息"});
    EXPECT_EQ(CallCount(*provider_, "LoginWithScopes"), 1);
    EXPECT_TRUE(log_.Contains("用户登录取消或错误"));
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    // The running mark must be cleared on the cancel path too, or the guard against a second login
    // would block later attempts.
    EXPECT_FALSE(PlatformLoginManager::IsLoginRunning());
    EXPECT_EQ(CallCount(*provider_, "ComplianceStartup"), 0);
}

// While the prompt waits for the player the login counts as running, and both ways of starting
// another one must return without touching the provider.
TEST_F(StartFlowTest, CancellingThePromptLogsAndASecondLoginWhileOneRunsDoesNothing) {
    Boot();
    Frames(2);
    ASSERT_NE(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);
    ASSERT_TRUE(PlatformLoginManager::IsLoginRunning());
    const int reads = CallCount(*provider_, "GetCurrentAccount");
    // Both entry points are tried, the direct call and the button's handler. Neither may read the
    // account again or ask for a second login.
    PlatformLoginManager::toLogin();
    PlatformLoginManager::OnLoginButtonClick();
    Frames(2);
    EXPECT_EQ(CallCount(*provider_, "GetCurrentAccount"), reads);
    EXPECT_EQ(CallCount(*provider_, "LoginWithScopes"), 1);
    // The popup is looked up afresh and cancelled, which ends the one login that was running and
    // leaves no account stored.
    ASSERT_TRUE(Click(UI().TryGetUIView<PlatformLoginPopupUIView>()->cancle));
    Frames(2);
    EXPECT_TRUE(log_.Contains("用户登录取消或错误"));
    EXPECT_FALSE(PlatformLoginManager::IsLoginRunning());
    EXPECT_FALSE(provider_->StoredAccount().has_value());
}

// Code 1000 normally starts a login again, as the table below shows. When it is the echo of our
// own loginOut it must only be logged, or logging out would lead straight into a new login.
TEST_F(StartFlowTest, OurOwnExitRaisesACodeThatStartsNoLogin) {
    BootSignedIn();
    log_.Clear();
    const int reads = CallCount(*provider_, "GetCurrentAccount");
    PlatformLoginManager::loginOut();
    // The toast and the cleared flag are there as soon as loginOut returns; the log line for code
    // 1000 is looked for only after some frames.
    EXPECT_EQ(Toasts().back(), "退出登录");
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    Frames(4);
    EXPECT_TRUE(log_.Contains("1000退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页"));
    // A login begins by reading the account, so an unchanged read count shows that none was
    // started.
    EXPECT_EQ(CallCount(*provider_, "GetCurrentAccount"), reads);
    EXPECT_FALSE(PlatformLoginManager::IsLoginRunning());
    EXPECT_FALSE(provider_->StoredAccount().has_value());
}

// A stored account answered with 1000 is read and checked again. Without a limit this would go
// round for ever, so after StoredAccountRetries checks the flow turns to the prompt.
TEST_F(StartFlowTest, AStoredAccountThatKeepsBeingRefusedGoesToTheLoginPrompt) {
    provider_->SignIn("老玩家");
    // Every check is refused by these answers, so the flow can't end by passing.
    provider_->outcomes.complianceCodes = {1000, 1000, 1000, 1000};
    Boot();
    Frames(20);
    EXPECT_EQ(CallCount(*provider_, "ComplianceStartup"), PlatformLoginManager::StoredAccountRetries);
    EXPECT_NE(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);
    EXPECT_TRUE(log_.Contains("本地账号多次认证无效，请重新登录"));
}

// A logout while the check is on its way: its late "not restricted" belongs to nobody, so the start
// button still asks for a login instead of opening the archive list.
TEST_F(StartFlowTest, ACheckAnsweredAfterALogoutIsDropped) {
    provider_->SignIn("老玩家");
    Boot();
    // Steps one frame at a time and stops as soon as the check has been sent. A fixed number of
    // frames could run past the answer and leave nothing in flight for the logout to overtake.
    for (int i = 0; i < 10 && CallCount(*provider_, "ComplianceStartup") == 0; ++i) Frames(1);
    ASSERT_EQ(CallCount(*provider_, "ComplianceStartup"), 1);
    ASSERT_FALSE(PlatformLoginManager::hasCheckedCompliance);  // the answer is still on its way
    PlatformLoginManager::loginOut();
    Frames(4);
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    // The late answer arrives during these frames. It is logged as ignored, with its code at the
    // end, and the usual line for 500 must not appear.
    EXPECT_TRUE(log_.Contains("登出后收到的防沉迷结果已忽略：500"));
    EXPECT_FALSE(log_.Contains("500玩家未受到限制，正常进入游戏"));
    ASSERT_TRUE(Click(E().FindFirst<StartUIView>()->btn_StartGame));
    Frames(1);
    EXPECT_EQ(UI().TryGetUIView<ArchivePopupUIView>(), nullptr);
}

// Runs that skip the start screen (--archive, --level, the tools) sign a stored account in as usual but
// never open the login prompt behind the tower or over the level.
TEST_F(StartFlowTest, RunsThatSkipTheStartScreenOpenNoLoginPrompt) {
    // The first two runs leave the prompt allowed, so the archive or level option alone has to
    // hold it back. The tool run has neither option and relies on SetPromptAtStart(false).
    const struct {
        const char* what;
        std::string archive, level;
        bool promptAtStart;
    } runs[] = {
        {"--archive", "快速存档", "", true},
        {"--level", "", "L0_FirstSteps", true},
        {"a tool", "", "", false},
    };
    for (const auto& run : runs) {
        for (const bool stored : {false, true}) {
            SCOPED_TRACE(std::string(run.what) + (stored ? " with a stored account" : " without one"));
            // The previous engine goes first, before the options and the save root change under
            // it.
            engine_.reset();
            TempDir root;
            engine::AppOptions options;
            options.saveRoot = root.Path().string();
            options.archive = run.archive;
            options.level = run.level;
            // The options have to be current before the engine is built and booted, because they
            // carry the save root and the archive or level to open.
            engine::AppOptions::SetCurrent(options);
            engine_ = std::make_unique<Engine>(std::make_unique<RecordingBackend>());
            provider_ = std::make_shared<Provider>(root.Path());
            if (stored) provider_->SignIn("老玩家");
            PlatformLoginManager::SetPromptAtStart(run.promptAtStart);
            Boot();
            Frames(8);
            EXPECT_EQ(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);
            EXPECT_EQ(CallCount(*provider_, "LoginWithScopes"), 0);
            // With a stored account the check passes unseen; without one the flow ends quietly,
            // neither passed nor still running.
            EXPECT_EQ(PlatformLoginManager::hasCheckedCompliance, stored);
            EXPECT_FALSE(PlatformLoginManager::IsLoginRunning());
            // Destroys the engine while this pass's temporary folder still exists, since root
            // leaves scope right after.
            engine_.reset();
        }
    }
    // The current options still name the last pass's folder, which is gone by now. They are
    // pointed back at the fixture's own root, and a fresh engine replaces the one destroyed in the
    // loop.
    engine::AppOptions options;
    options.saveRoot = root_.Path().string();
    engine::AppOptions::SetCurrent(options);
    engine_ = std::make_unique<Engine>(std::make_unique<RecordingBackend>());
}

// A second game on a data folder that another game holds signs in with the stored account and with a new
// one for its run, but never writes or deletes the account file.
TEST_F(StartFlowTest, ASecondGameOnTheFolderSignsInButWritesNoAccountFile) {
    // This store plays the other running game: it takes the lock first and keeps it until the test
    // ends, so the game booted below can't hold the folder.
    engine::SaveStore first(root_.Path());
    ASSERT_EQ(first.LockRoot(), engine::SaveStore::RootLock::Held);
    PlatformAccount stored;
    stored.openId = "open-1";
    stored.unionId = "union-1";
    stored.nickName = "第一个";
    ASSERT_TRUE(first.Save(Provider::AccountFile, Provider::AccountKey, stored));
    const auto file = root_.Path() / Provider::AccountFile;
    // Taken before the game starts, as the reference for the comparison after the logout and the
    // new login.
    const std::string bytes = ReadBytes(file);
    // Looks for a warning that begins with the given text and also gives the lock as its reason,
    // so a file error of another kind would not satisfy it.
    auto WarnedOf = [&](const std::string& start) {
        for (const auto& w : log_.Texts(engine::LogLevel::Warning))
            if (w.rfind(start, 0) == 0 && w.find("in use by another running game") != std::string::npos) return true;
        return false;
    };

    provider_.reset();  // the game makes its own, as the executable does
    Boot();
    EXPECT_FALSE(Data().HoldsSaveRoot());
    // The manager owns this provider; the test only borrows the pointer to read its recorded
    // calls.
    auto* provider = dynamic_cast<Provider*>(PlatformLoginManager::Provider());
    ASSERT_NE(provider, nullptr);
    Frames(6);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance) << "the stored account signs in";
    EXPECT_EQ(provider->lastUnionId, "union-1");
    EXPECT_EQ(CallCount(*provider, "LoginWithScopes"), 0);

    // Logging out leaves the file as it is, yet this run is signed out: the login asks for a name.
    log_.Clear();
    // The login follows the logout with no frame between. The account file is still on disk, so
    // only the run's own signed-out state keeps the login from picking union-1 up again.
    PlatformLoginManager::loginOut();
    PlatformLoginManager::toLogin();
    EXPECT_TRUE(WarnedOf("登录账号文件未能删除："));
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    Frames(2);
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    prompt->nickName->SetText("第二个");
    ASSERT_TRUE(Click(prompt->login));
    Frames(6);
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance) << "the new account lasts the run";
    // The check ran for the new account, not for the one still in the file.
    EXPECT_NE(provider->lastUnionId, "union-1");
    EXPECT_FALSE(provider->lastUnionId.empty());
    EXPECT_TRUE(WarnedOf("登录账号未能保存，仅本次运行有效："));
    EXPECT_EQ(ReadBytes(file), bytes);
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_.Path()))
        entries.push_back(std::filesystem::relative(e.path(), root_.Path()).generic_string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(entries.begin(), entries.end());
    // The whole tree is listed, so a temporary or second account file left beside the real one
    // would fail here.
    EXPECT_EQ(entries, (std::vector<std::string>{".lock", "Platform", "Platform/Account.sav"}));
}

// The first toast comes from the check in BootSignedIn and the second from the code raised by
// hand. Equal messages are not merged.
TEST_F(StartFlowTest, CodeFiveHundredTwiceShowsTwoToasts) {
    BootSignedIn();
    PlatformLoginManager::ComplianceCallback()(500, "");
    EXPECT_TRUE(PlatformLoginManager::hasCheckedCompliance);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"玩家未受到限制，正常进入游戏", "玩家未受到限制，正常进入游戏"}));
}

// Confirming this popup quits, which the table covers; this test takes the other button, which
// logs out and starts a login.
TEST_F(StartFlowTest, AgeLimitCancelSwitchesAccount) {
    BootSignedIn();
    // Makes the provider ask the player, so the login started by the cancel leaves a popup to
    // find.
    provider_->outcomes.login = Provider::LoginOutcome::Prompt;
    PlatformLoginManager::ComplianceCallback()(1100, "");
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);
    ASSERT_TRUE(Click(warn->cancle));
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_EQ(Toasts().back(), "退出登录");
    // The provider has to be logged out as well. With the account still stored, the next login
    // would find it and show no prompt.
    EXPECT_EQ(CallCount(*provider_, "Logout"), 1);
    Frames(4);
    EXPECT_NE(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);  // a fresh, interactive login
}

// The settings are rejected at initialisation, and the check that follows fails with the same
// popup as a failed data request. The log names the problem but not the rejected id.
TEST_F(StartFlowTest, MalformedClientSettingsFailTheLoginAndTheCheckWithoutShowingThem) {
    root_.Write("Settings/PlatformLogin.json", R"({"PlatformLogin": {"clientId": "NOT-VALID", "clientToken": "short"}})");
    // A stored account lets the flow reach the check without a prompt.
    provider_->SignIn("老玩家");
    Boot();
    Frames(6);
    EXPECT_FALSE(provider_->IsInitialised());
    EXPECT_TRUE(log_.Contains("平台登录初始化失败：客户端 ID 或令牌无效"));
    EXPECT_FALSE(log_.Contains("NOT-VALID"));
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);  // the data request failure of code 1200
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
}

// The settings are layered key by key: game file, then user file, then environment.
TEST(PlatformLoginSettings, UserFileOverridesTheGameFileAndTheEnvironmentOverridesBoth) {
    TempDir game, user;
    game.Write("Settings/PlatformLogin.json",
               R"({"PlatformLogin": {"clientId": "aaaaaaaaaaaaaaaaaa", "clientToken": "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"}})");
    auto s = PlatformLoginSettings::Load(game.Path(), user.Path());
    EXPECT_EQ(s.clientId, "aaaaaaaaaaaaaaaaaa");
    // This file gives only the id, so the token below must still come from the game file: a user
    // file replaces single keys, not the whole block.
    user.Write("Settings/PlatformLogin.json", R"({"PlatformLogin": {"clientId": "bbbbbbbbbbbbbbbbbb"}})");
    s = PlatformLoginSettings::Load(game.Path(), user.Path());
    EXPECT_EQ(s.clientId, "bbbbbbbbbbbbbbbbbb");
    EXPECT_EQ(s.clientToken, "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT");
    setenv(PlatformLoginSettings::ClientIdVariable, "cccccccccccccccccc", 1);
    s = PlatformLoginSettings::Load(game.Path(), user.Path());
    // The environment belongs to the whole process, so the variable is removed right after the
    // load and can't reach later tests.
    unsetenv(PlatformLoginSettings::ClientIdVariable);
    EXPECT_EQ(s.clientId, "cccccccccccccccccc");

    EXPECT_FALSE(PlatformLoginSettings::ValidClientId("aaaaaaaaaaaaaaaaaA"));  // uppercase
    EXPECT_FALSE(PlatformLoginSettings::ValidClientId("aaaaaaaaaaaaaaaaa"));   // 17
    // The length is 39 + 1 = 40, the same as the accepted token below, so only the dash can be the
    // reason for the refusal.
    EXPECT_FALSE(PlatformLoginSettings::ValidClientToken(std::string(39, 'a') + "-"));
    EXPECT_TRUE(PlatformLoginSettings::ValidClientToken(std::string(20, 'a') + std::string(20, '7')));
}

// Every compliance code: its log line, the flag, toasts, the warning popup and quitting.
struct CodeCase {
    int code;
    const char* logText;   // nullptr: no line at all
    bool flagAfter;        // starting from a passed check
    const char* toast;     // the last toast shown, nullptr for none
    const char* warnText;  // the warning popup's text, nullptr for none
    // Looked at only in rows with a warnText, since the test ends early when no popup is expected.
    bool quitOnConfirm;
    // The cancel button is pressed only where this is true. For code 1100 it stays false, and
    // AgeLimitCancelSwitchesAccount covers its cancel.
    bool quitOnCancel;
    // Checked straight after the callback, before any frame or click.
    bool quitAtOnce;
    bool startsLogin;      // the account is asked for again
};

// Every row gets a fixture of its own, so a quit or logout in one case doesn't carry over to the
// next.
class ComplianceCodeTest : public StartFlowTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ComplianceCodeTest, ActsAsTheTableSays) {
    const CodeCase& c = GetParam();
    BootSignedIn();
    log_.Clear();
    // BootSignedIn has already shown the toast of its own passed check, so the test compares with
    // this count instead of expecting an empty list.
    const size_t toastsBefore = Toasts().size();
    const int reads = CallCount(*provider_, "GetCurrentAccount");
    PlatformLoginManager::ComplianceCallback()(c.code, "message");
    if (c.logText != nullptr) {
        EXPECT_TRUE(log_.Contains(std::to_string(c.code) + c.logText));
    } else {
        // A code the game doesn't know must leave no trace, so no line may contain its number.
        for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find(std::to_string(c.code)), std::string::npos);
    }
    EXPECT_EQ(E().QuitRequested(), c.quitAtOnce);
    auto toasts = Toasts();
    if (c.toast != nullptr) {
        ASSERT_GT(toasts.size(), toastsBefore);
        EXPECT_EQ(toasts.back(), c.toast);
    } else {
        EXPECT_EQ(toasts.size(), toastsBefore);
    }
    // A new login shows itself by reading the account again, and it has to do so within the
    // callback, as no frame has run yet.
    EXPECT_EQ(CallCount(*provider_, "GetCurrentAccount") > reads, c.startsLogin);
    EXPECT_EQ(PlatformLoginManager::hasCheckedCompliance, c.flagAfter);
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_EQ(warn != nullptr, c.warnText != nullptr);
    if (warn == nullptr) return;
    EXPECT_EQ(warn->title->Text(), "防沉迷提示");
    EXPECT_EQ(warn->description->Text(), c.warnText);
    ASSERT_TRUE(Click(warn->confire));
    EXPECT_EQ(E().QuitRequested(), c.quitOnConfirm);
    if (c.quitOnCancel) {
        // The confirmed popup gets a frame to go away before the same code is raised again for a
        // second one, whose cancel button is then pressed.
        E().Frame(kDt);
        PlatformLoginManager::ComplianceCallback()(c.code, "again");
        auto* again = UI().TryGetUIView<WarnPopupUIView>();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(Click(again->cancle));
        EXPECT_TRUE(E().QuitRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ComplianceCodeTest,
    ::testing::Values(
        CodeCase{500, "玩家未受到限制，正常进入游戏", true, "玩家未受到限制，正常进入游戏", nullptr, false, false, false, false},
        // With the account stored and the check passed, the new login finds it and does nothing more.
        CodeCase{1000, "退出防沉迷认证及检查，当开发者调用 Exit 接口时或用户认证信息无效时触发，游戏应返回到登录页", true,
                 nullptr, nullptr, false, false, false, true},
        CodeCase{1001, "用户点击切换账号，游戏应返回到登录页", false, "退出登录", nullptr, false, false, false, true},
        CodeCase{1030, "用户当前时间无法进行游戏，此时用户只能退出游戏或切换账号", true, nullptr, nullptr, false, false, false, false},
        CodeCase{1050, "用户无可玩时长，此时用户只能退出游戏或切换账号", true, nullptr, nullptr, false, false, false, false},
        CodeCase{1100, "当前用户因触发应用设置的年龄限制无法进入游戏", true, nullptr,
                 "年龄限制无法进入游戏，将退出游戏，点击取消可切换账号", true, false, false, false},
        CodeCase{1200, "数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常", true, nullptr,
                 "数据请求失败，游戏需检查当前设置的应用信息是否正确及判断当前网络连接是否正常，将退出游戏", true, true, false, false},
        CodeCase{9002, "实名过程中点击了关闭实名窗，游戏可重新开始防沉迷认证", true, nullptr, nullptr, false, false, true, false},
        CodeCase{4242, nullptr, true, nullptr, nullptr, false, false, false, false}));

// Unlike code 1000 in the table, 1001 logs out first, so the login that follows finds no stored
// account and has to ask.
TEST_F(StartFlowTest, SwitchAccountCodeLogsOutThenLogsInAfresh) {
    BootSignedIn();
    provider_->outcomes.login = Provider::LoginOutcome::Prompt;
    PlatformLoginManager::ComplianceCallback()(1001, "");
    EXPECT_EQ(Toasts().back(), "退出登录");
    EXPECT_FALSE(PlatformLoginManager::hasCheckedCompliance);
    Frames(4);
    EXPECT_NE(UI().TryGetUIView<PlatformLoginPopupUIView>(), nullptr);
}

}  // namespace
