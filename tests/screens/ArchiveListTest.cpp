// The archive list from the start screen: its cards, and create, delete and rename with the form's
// defaults, through clicks on the real templates.
#include "support/StartFlowFixture.h"

#include "core/Utility.h"
#include "engine/app/Application.h"
#include "engine/core/Guid.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "game/LoadingPopupUIView.h"
#include "screens/ArchiveGrid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/CreateArchive.h"
#include "screens/StartUIView.h"
#include "ui/InputPopupUIView.h"
#include "ui/WarnPopupUIView.h"

#include <regex>

using namespace engine;

namespace {

// Drives the archive list of the start screen end to end: clicks go to real buttons, and the
// outcome is read from the card texts, the toasts and the archive store on disk. Most tests sign
// in, put archives into the store with Make, then open the list, so that its cards are built from
// what was stored. The helpers return null when a view did not open, which is why callers assert
// before using the result. A frame is run after most clicks, before the rebuilt list or a newly
// opened popup is used. Card pointers are fetched again after each rebuild, because a rebuild
// replaces the cards.
class ArchiveListTest : public StartFlowTest {
protected:
    // Each call gets a new GUID as `_FileName`, the archive's folder name under LocalData, so
    // archives stay distinct whatever their display names. Fields changed on the returned record
    // afterwards need a SaveArchiveData call to be sure of reaching the disk.
    std::shared_ptr<ArchiveData> Make(const std::string& name, int seed = 7) {
        auto a = std::make_shared<ArchiveData>();
        a->_FileName = NewGuid();
        a->_ArchiveName = name;
        a->_ArchiveSeed = seed;
        Data().CreateArchive(a);
        return a;
    }
    ArchivePopupUIView* OpenList() {
        Click(E().FindFirst<StartUIView>()->btn_StartGame);
        Frames(1);
        return UI().TryGetUIView<ArchivePopupUIView>();
    }
    // Reads the cards from the scene tree in child order. Children that are no longer alive are
    // skipped, so cards dropped by a rebuild are not counted beside their replacements.
    std::vector<ArchiveGrid*> Cards(ArchivePopupUIView* list) {
        std::vector<ArchiveGrid*> out;
        for (SceneObject* c : list->archiveParent->Children())
            if (c->IsAlive())
                if (auto* g = c->Get<ArchiveGrid>()) out.push_back(g);
        return out;
    }
    std::vector<std::string> Names(ArchivePopupUIView* list) {
        std::vector<std::string> out;
        for (ArchiveGrid* g : Cards(list)) out.push_back(g->archiveName->Text());
        return out;
    }
    // Scrolls the list until `target` is the one under its centre, so a click reaches it.
    void Reveal(ArchivePopupUIView* list, SceneObject* target) {
        // The number of wheel steps is bounded, so a target that can never be reached ends in a
        // failure and not in an endless loop.
        for (int i = 0; i < 40; ++i) {
            glm::vec2 at;
            // The topmost hit may be a label or image inside the target, so the walk goes up
            // through the parents. A hit that never leads to the target means something else
            // covers that point or it is outside the visible part.
            if (PointerScript::CenterOf(target, at))
                for (SceneObject* hit = UISystem::Raycast(at); hit != nullptr; hit = hit->Parent())
                    if (hit == target) return;
            // The wheel turns over the centre of the content's parent, which stays in place while
            // the content moves under it.
            glm::vec2 view;
            PointerScript::CenterOf(list->archiveParent->Parent(), view);
            PointerScript::Wheel(E(), view, -1.0f);
            Frames(1);
        }
        // Records the failure without leaving the calling test, so the caller's own assertion on
        // the click still runs.
        ADD_FAILURE() << "never scrolled into view: " << target->Name();
    }
    CreateArchive* OpenForm(ArchivePopupUIView* list) {
        Click(list->createArchive);
        Frames(1);
        return E().FindFirst<CreateArchive>();
    }
};

TEST_F(ArchiveListTest, CardsShowEveryFactOfTheirArchive) {
    BootSignedIn();
    auto a = Make("试炼之旅", -17);
    a->_ArchiveVersion = "0.9";
    // Multiplied before it is divided, so the half day survives: 864000000000 ticks of 100 ns are
    // one day, times 5 / 2 gives 2.5 days. The card shows 2, as only whole days count.
    a->_ArchiveWorldData._GameTime = DateTime(864000000000LL * 5 / 2);  // 2.5 days
    a->_ArchivePlayerData._PlayerPosition = {12.5f, -3.0f, 100.1234f};
    a->_ArchivePlayerData._CopperCoin = 11;
    a->_ArchivePlayerData._SliverCoin = 22;
    a->_ArchivePlayerData._GoldCoin = 33;
    a->_ArchivePlayerData._MagicCoin = 44;
    a->_ArchivePlayerData._RuneCoin = 55;
    // The fields above were set after Make had already created the archive, so it is saved again
    // before the list reads the store.
    ASSERT_TRUE(Data().SaveArchiveData(a));
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto cards = Cards(list);
    ASSERT_EQ(cards.size(), 1u);
    ArchiveGrid* c = cards[0];
    // Creation time and folder size are not known in advance, so the expected texts are derived
    // from the stored record.
    auto stored = Data().GetAllArchiveData()[0];
    EXPECT_EQ(c->archiveName->Text(), "存档名称：试炼之旅");
    EXPECT_EQ(c->archiveSeed->Text(), "种子数：-17");
    EXPECT_EQ(c->archiveCreateTime->Text(), "存档创建时间：" + ArchiveGrid::FormatTime(stored->_ArchiveCreationTime));
    // The moment of saving is not fixed by the test, so only the shape is checked; regex_match
    // must cover the whole text.
    EXPECT_TRUE(std::regex_match(c->archiveSaveTime->Text(),
                                 std::regex("存档保存时间：\\d{4}年\\d{2}月\\d{2}日 \\d{2}时\\d{2}分\\d{2}秒\\d{3}毫秒")));
    EXPECT_EQ(c->archiveVersion->Text(), "存档版本：0.9(版本不匹配!!! 当前游戏版本：" + Application::Version() + ")");
    EXPECT_EQ(c->archiveSize->Text(), "存档大小：" + Utility::StringRelate::FormatSize(Data().GetFolderSize(stored)));
    EXPECT_EQ(c->gameDay->Text(), "游戏天数：2天");
    EXPECT_EQ(c->playPos->Text(), "最后停留位置：X:12.5 Y:-3 Z:100.123");
    EXPECT_EQ(c->copperCoin->Text(), "铜币：11");
    EXPECT_EQ(c->sliverCoin->Text(), "银币：22");
    EXPECT_EQ(c->goldCoin->Text(), "金币：33");
    EXPECT_EQ(c->magicCoin->Text(), "魔法币：44");
    EXPECT_EQ(c->runeCoin->Text(), "符文币：55");
}

// The formatters are static and need no window or sign-in. The version is set first because
// VersionText compares against it; "1.0a" shows that a shared beginning is not a match.
TEST(ArchiveGridTexts, VersionDayAndCoordinateFormats) {
    Application::SetVersion("1.0");
    EXPECT_EQ(ArchiveGrid::VersionText("1.0"), "存档版本：1.0");
    EXPECT_EQ(ArchiveGrid::VersionText("1.0a"), "存档版本：1.0a(版本不匹配!!! 当前游戏版本：1.0)");
    // Three decimals at most, with trailing zeros dropped. -0.0001 rounds to zero and must lose
    // its sign, giving "0" and not "-0". 1234.0005f is stored as about 1234.00049, so it rounds
    // down to "1234".
    const std::pair<float, const char*> coordinates[] = {{0.0f, "0"}, {1.0f, "1"}, {2.5f, "2.5"}, {-0.0001f, "0"},
                                                         {3.14159f, "3.142"}, {-7.1f, "-7.1"}, {1234.0005f, "1234"}};
    for (const auto& [value, text] : coordinates) EXPECT_EQ(ArchiveGrid::FormatCoordinate(value), text) << value;
    EXPECT_EQ(ArchiveGrid::PositionText({0, 0, 0}), "最后停留位置：X:0 Y:0 Z:0");
}

TEST(CreateArchiveSeed, ParsesSigned32BitDecimalsOnly) {
    // Outer spaces and a sign are accepted, inner spaces are not. Both ends of the int range parse
    // and the next value beyond each is refused; the twenty-digit case would overflow even a
    // 64-bit integer.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {" -17 ", -17}, {"+5", 5}, {"0", 0}, {"2147483647", 2147483647}, {"-2147483648", INT_MIN},
        {"12a", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"--1", std::nullopt}, {"-", std::nullopt},
        {"1 2", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& [text, value] : cases) EXPECT_EQ(CreateArchive::ParseSeed(text), value) << '"' << text << '"';
}

TEST_F(ArchiveListTest, FormProposesANameFromNetworkTimeAndARandomSeedAndCreatesTheArchive) {
    BootSignedIn();
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Cards(list).empty());
    auto* form = OpenForm(list);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(std::regex_match(form->inputArchiveName->Text(), std::regex("新存档 \\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}")))
        << form->inputArchiveName->Text();
    // The proposed seed must pass the same parser as typed text, or an untouched form could be
    // refused.
    ASSERT_TRUE(CreateArchive::ParseSeed(form->inputArchiveSeed->Text()).has_value());
    const std::string firstSeed = form->inputArchiveSeed->Text();
    ASSERT_TRUE(Click(form->randomSeed));
    EXPECT_NE(form->inputArchiveSeed->Text(), firstSeed);

    // Refusals leave the form open and write nothing.
    form->inputArchiveName->SetText("  ");
    ASSERT_TRUE(Click(form->create));
    EXPECT_EQ(Toasts().back(), "存档名称不能为空");
    form->inputArchiveName->SetText("  山谷");
    form->inputArchiveSeed->SetText("12a");
    // The name is valid by now, so the toast can only come from the seed.
    ASSERT_TRUE(Click(form->create));
    EXPECT_EQ(Toasts().back(), "种子数不能存在其他字符");
    EXPECT_TRUE(Data().GetAllArchiveData().empty());
    EXPECT_NE(E().FindFirst<CreateArchive>(), nullptr);

    // The seed is trimmed when parsed, while the name keeps its leading spaces all the way to the
    // card.
    form->inputArchiveSeed->SetText(" -17 ");
    ASSERT_TRUE(Click(form->create));
    Frames(1);
    EXPECT_EQ(E().FindFirst<CreateArchive>(), nullptr);
    auto stored = Data().GetAllArchiveData();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->_ArchiveName, "  山谷");  // as typed
    EXPECT_EQ(stored[0]->_ArchiveSeed, -17);
    EXPECT_TRUE(IsGuid(stored[0]->_FileName));
    EXPECT_EQ(stored[0]->_ArchiveVersion, Application::Version());
    EXPECT_FALSE(stored[0]->_ArchiveCreationTime.IsMin());
    EXPECT_EQ(Names(list), std::vector<std::string>{"存档名称：  山谷"});

    // Cancel closes a second form and rebuilds the list too.
    auto* second = OpenForm(list);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Click(second->cancle));
    Frames(1);
    EXPECT_EQ(E().FindFirst<CreateArchive>(), nullptr);
    // Still one card: the rebuild replaces the old cards and does not append to them.
    EXPECT_EQ(Cards(list).size(), 1u);
}

TEST_F(ArchiveListTest, RandomSeedsCoverTheWholeRangeButItsTop) {
    Random::Seed(3);
    bool negative = false, positive = false;
    // Each threshold cuts off roughly a quarter of the int range, so 2000 even draws all but
    // surely reach both ends. The fixed seed makes the run repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int s = CreateArchive::NewRandomSeed();
        ASSERT_NE(s, INT_MAX);
        negative |= s < -1000000000;
        positive |= s > 1000000000;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(ArchiveListTest, DeleteRemovesOnlyThatCardAndForgetsTheCurrentArchive) {
    BootSignedIn();
    auto a = Make("甲"), b = Make("乙"), c = Make("丙");
    Data().currentArchiveData = b;
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto cards = Cards(list);
    ASSERT_EQ(cards.size(), 3u);
    const auto before = Names(list);
    // The card is looked up by its text, so the test does not depend on the order in which the
    // list shows the archives.
    int index = -1;
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->archiveName->Text() == "存档名称：乙") index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    // With three cards the button may lie outside the visible part, where a click would not reach
    // it.
    Reveal(list, cards[index]->deleteArchive->Owner());
    const int sounds = ClickSounds();
    ASSERT_TRUE(Click(cards[index]->deleteArchive));
    EXPECT_EQ(ClickSounds(), sounds + 1);
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->title->Text(), "删除存档");
    EXPECT_EQ(warn->description->Text(), "删除存档：乙\n（该操作会永久删除存档）");
    Frames(1);
    ASSERT_TRUE(Click(warn->confire));
    Frames(1);
    // Expected is the earlier list minus one entry, so the check also covers the order of the
    // remaining cards.
    auto after = before;
    after.erase(after.begin() + index);
    EXPECT_EQ(Names(list), after);
    EXPECT_EQ(Data().GetAllArchiveData().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "LocalData" / b->_FileName));
    // The deleted archive was current: a later save must not bring it back.
    EXPECT_EQ(Data().currentArchiveData, nullptr);
    Data().SaveAll();
    EXPECT_EQ(Data().GetAllArchiveData().size(), 2u);
}

TEST_F(ArchiveListTest, RenameRefusesBlankTextAndRebuildsEveryCardFromDisk) {
    BootSignedIn();
    auto a = Make("旧名");
    // The record being played is another copy of the same archive (as after a return to the start screen).
    Data().currentArchiveData = Data().GetAllArchiveData()[0];
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    const DateTime savedBefore = Data().GetAllArchiveData()[0]->_ArchiveSaveTime;

    ASSERT_TRUE(Click(Cards(list)[0]->rename));
    auto* input = UI().TryGetUIView<InputPopupUIView>();
    ASSERT_NE(input, nullptr);
    Frames(1);
    input->inputName->SetText(" \t");
    ASSERT_TRUE(Click(input->confire));
    EXPECT_EQ(Toasts().back(), "输入不能为空");
    EXPECT_EQ(Data().GetAllArchiveData()[0]->_ArchiveName, "旧名");
    Frames(1);

    ASSERT_TRUE(Click(Cards(list)[0]->rename));
    input = UI().TryGetUIView<InputPopupUIView>();
    ASSERT_NE(input, nullptr);
    Frames(1);
    Wait(0.01);
    input->inputName->SetText(" 新名");
    ASSERT_TRUE(Click(input->confire));
    Frames(1);
    EXPECT_EQ(Names(list), std::vector<std::string>{"存档名称： 新名"});
    auto stored = Data().GetAllArchiveData()[0];
    EXPECT_EQ(stored->_ArchiveName, " 新名");
    // Equality is allowed, since the two saves may fall on the same clock reading.
    EXPECT_GE(stored->_ArchiveSaveTime, savedBefore);
    // A later save of the current archive keeps the new name.
    Data().SaveAll();
    // The current archive is a separate copy that was loaded under the old name. Unless the rename
    // updates it too, SaveAll would write the old name back.
    EXPECT_EQ(Data().GetAllArchiveData()[0]->_ArchiveName, " 新名");

    // Cancelling the input changes nothing.
    ASSERT_TRUE(Click(Cards(list)[0]->rename));
    input = UI().TryGetUIView<InputPopupUIView>();
    ASSERT_NE(input, nullptr);
    Frames(1);
    input->inputName->SetText("不要");
    ASSERT_TRUE(Click(input->cancle));
    EXPECT_EQ(Data().GetAllArchiveData()[0]->_ArchiveName, " 新名");
}

// White space of every kind is blank (the full-width space among it), and a text cut mid-character is
// refused before it reaches the store; in the rename popup and in the creation form alike.
TEST_F(ArchiveListTest, BlankAndMalformedNamesAreRefusedInRenameAndCreation) {
    BootSignedIn();
    Make("原名");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    // "\xe5\x90" is the start of a three-byte UTF-8 character without its last byte, and 0xff
    // never occurs in UTF-8. The literal "A\xff" "B" is split because B is a hex digit and would
    // otherwise be read as part of the escape.
    const struct {
        const char* what;
        std::string text;
        const char* toast;
    } cases[] = {
        {"full-width spaces", "\u3000\u3000", "输入不能为空"},
        {"mixed spaces", " \u3000\t\u00a0\u2003", "输入不能为空"},
        {"cut mid-character", "新\xe5\x90", ArchiveGrid::InvalidNameToast},
        {"stray byte", "A\xff" "B", ArchiveGrid::InvalidNameToast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(1);
        // The card is fetched and the popup opened anew for each case, whereas the creation form
        // below stays open through all its refusals.
        ASSERT_TRUE(Click(Cards(list)[0]->rename));
        auto* input = UI().TryGetUIView<InputPopupUIView>();
        ASSERT_NE(input, nullptr);
        Frames(1);
        input->inputName->SetText(c.text);
        ASSERT_TRUE(Click(input->confire));
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_EQ(Data().GetAllArchiveData()[0]->_ArchiveName, "原名");
    }

    auto* form = OpenForm(list);
    ASSERT_NE(form, nullptr);
    const struct {
        std::string text;
        const char* toast;
    } names[] = {{"\u3000", "存档名称不能为空"}, {"\u3000 \u2028", "存档名称不能为空"}, {"山\xe8", ArchiveGrid::InvalidNameToast}};
    for (const auto& n : names) {
        form->inputArchiveName->SetText(n.text);
        ASSERT_TRUE(Click(form->create));
        EXPECT_EQ(Toasts().back(), n.toast);
    }
    EXPECT_EQ(Data().GetAllArchiveData().size(), 1u);
    EXPECT_NE(E().FindFirst<CreateArchive>(), nullptr);
}

// An archive that could not be read has a card that says so, and nothing on it acts on the archive.
TEST_F(ArchiveListTest, AnUnreadableArchiveIsListedAsUnreadable) {
    BootSignedIn();
    auto good = Make("好的");
    auto bad = Make("读不了");
    const std::filesystem::path file = root_.Path() / "LocalData" / bad->_FileName / "ArchiveData.sav";
    // Valid JSON with an array where the seed's number belongs: the archive fails to load, yet its
    // name can still be shown on the card.
    TempDir::WriteTo(file, "{\"ArchiveData\": {\"_ArchiveName\": \"读不了\", \"_ArchiveSeed\": []}}");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto cards = Cards(list);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->archiveName->Text(), "存档名称：好的");
    EXPECT_EQ(cards[1]->archiveName->Text(), "存档无法读取：读不了");
    EXPECT_EQ(cards[1]->archiveSeed->Text(), "存档文件夹：" + bad->_FileName);
    for (auto* b : {&cards[1]->startGame, &cards[1]->deleteArchive, &cards[1]->rename}) EXPECT_FALSE((*b)->interactable);
    // The results of these clicks are ignored on purpose; what counts is that no warning or
    // loading popup follows and the file stays on disk.
    Click(cards[1]->deleteArchive);
    Click(cards[1]->startGame);
    Frames(1);
    EXPECT_EQ(UI().TryGetUIView<WarnPopupUIView>(), nullptr);
    EXPECT_EQ(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ArchiveListTest, ReturnClosesTheList) {
    BootSignedIn();
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Click(list->returnStartView));
    // Checked without running a frame: the view must be gone from the lookup as soon as the click
    // returns.
    EXPECT_EQ(UI().TryGetUIView<ArchivePopupUIView>(), nullptr);
}

}  // namespace
