// The wrapped texts of the tower's level description and of the notice, as laid out in their labels:
// no line opens with closing punctuation or ends with opening punctuation, and no bullet stands alone.
#include "TowerFixture.h"

#include "GameConfig/GameConfigUtility.h"
#include "screens/LevelDescriptionGrid.h"
#include "screens/PostPopupUIView.h"

#include <algorithm>
#include <string_view>

using namespace engine;

namespace {

bool StartsWithAny(const std::string& line, std::initializer_list<std::string_view> marks) {
    for (std::string_view m : marks)
        if (line.compare(0, m.size(), m) == 0) return true;
    return false;
}
bool EndsWithAny(const std::string& line, std::initializer_list<std::string_view> marks) {
    for (std::string_view m : marks)
        if (line.size() >= m.size() && line.compare(line.size() - m.size(), m.size(), m) == 0) return true;
    return false;
}

// Checks the lines of a wrapped label; returns them for the messages.
std::string CheckLines(const TextLabel& label) {
    const auto* rect = label.Owner()->Get<UIRect>();
    EXPECT_NE(rect, nullptr);
    if (rect == nullptr) return {};
    const auto lines = label.Lines(*rect);
    std::string shown = " " + std::to_string(rect->ScreenMax().x - rect->ScreenMin().x) + " px";
    for (const auto& l : lines) shown += "\n  [" + l + "]";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (i > 0 && !l.empty()) {
            EXPECT_FALSE(StartsWithAny(l, {"。", "，", "、", "；", "：", "？", "！", "）", "」", "』", "》", "…", "—"})) << shown;
        }
        EXPECT_FALSE(EndsWithAny(l, {"（", "「", "『", "《", "·"})) << shown;
        EXPECT_NE(l, "·") << shown;
    }
    return shown;
}

// Window sizes from the reference 16:9 to narrow ones, where the canvas is narrower and more lines wrap.
constexpr glm::ivec2 kWindows[] = {{1280, 720}, {1024, 768}, {800, 600}, {640, 480}};

TEST_F(TowerTest, LevelDescriptionsWrapWithoutPunctuationOpeningALine) {
    TowerPopupUIView* tower = OpenTower();
    ASSERT_NE(tower, nullptr);
    const auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    ASSERT_TRUE(levels.has_value());
    int checked = 0, wrapped = 0;
    for (glm::ivec2 window : kWindows) {
        backend_->SetScreenSize(window);
        for (const auto& [uuid, level] : *levels) {
            if (level->levelDescription.empty()) continue;
            tower->RefreshLevelInfoView(level);
            Frames(1);
            LayoutGroup::ForceRebuild(tower->Owner());
            auto* grid = tower->levelDescriptionParent->GetInChildren<LevelDescriptionGrid>();
            ASSERT_NE(grid, nullptr);
            ASSERT_TRUE(grid->levelDescription->wrap);
            const std::string shown = CheckLines(*grid->levelDescription);
            SCOPED_TRACE(level->levelName);
            wrapped += std::count(shown.begin(), shown.end(), '\n') > 1;
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
    EXPECT_GT(wrapped, 0) << "no description wrapped at any window size";
}

TEST_F(TowerTest, NoticeKeepsEachBulletWithItsText) {
    auto* notice = UI().OpenPopupUIView<PostPopupUIView>();
    ASSERT_NE(notice, nullptr);
    Frames(1);
    TextLabel* body = nullptr;
    std::vector<SceneObject*> stack{notice->Owner()};
    while (!stack.empty() && body == nullptr) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (TextLabel* l = o->Get<TextLabel>(); l && l->wrap && l->Text().find("·") != std::string::npos) body = l;
        for (SceneObject* c : o->Children()) stack.push_back(c);
    }
    ASSERT_NE(body, nullptr);
    for (glm::ivec2 window : kWindows) {
        backend_->SetScreenSize(window);
        Frames(1);
        LayoutGroup::ForceRebuild(notice->Owner());
        const std::string shown = CheckLines(*body);
        // Each bullet begins a line with at least a few characters of its text after it.
        int bullets = 0;
        for (size_t at = shown.find("[·"); at != std::string::npos; at = shown.find("[·", at + 1)) {
            ++bullets;
            EXPECT_GT(shown.find(']', at) - at, std::string("[· ").size() + 3) << shown;
        }
        EXPECT_EQ(bullets, 3) << shown;
    }
}

}  // namespace
