/*
 * Fills the form, then turns what was typed into an archive record for the data manager. InitView
 * binds the buttons and proposes a name and a seed; Create checks both again, since the player may
 * have edited them, and leaves closing the form to the manager's callback.
 */
#include "screens/CreateArchive.h"

#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "screens/ArchiveGrid.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/TimeUtility.h"

#include <fmt/format.h>

#include <climits>

ENGINE_REGISTER_COMPONENT(CreateArchive);

namespace {
constexpr const char* kSpace = " \t\r\n\f\v";
}  // namespace

// Reads only the span between the first and last non-blank characters, so a space inside it fails
// the digit test. For " -42 " first is 1 and last is 3; the sign moves i to 2, the loop builds 42
// and the result is -42.
std::optional<int> CreateArchive::ParseSeed(const std::string& text) {
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(kSpace);
    size_t i = first;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // A lone sign such as "-" stops here instead of passing as 0.
    if (i > last) return std::nullopt;
    long long value = 0;
    for (; i <= last; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // One past INT_MAX must survive the loop, because -2147483648 is gathered as 2147483648
        // before its sign is applied; without a minus the final range check refuses it. Stopping
        // early also keeps long digit strings from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int CreateArchive::NewRandomSeed() { return engine::Random::Range(INT_MIN, INT_MAX); }

void CreateArchive::InitView() {
    engine::Handle<CreateArchive> self(this);
    if (engine::Button* b = cancle.Get())
        b->onClick.AddListener([self] {
            if (CreateArchive* c = self.Get()) c->CloseView();
        });
    if (engine::TextInput* name = inputArchiveName.Get()) {
        const engine::DateTime::Civil t = TimeUtility::GetNetworkTimePool(500).ToLocalCivil();
        name->SetText(fmt::format("新存档 {:04}-{:02}-{:02}-{:02}-{:02}", t.year, t.month, t.day, t.hour, t.minute));
    }
    if (engine::Button* b = randomSeed.Get())
        b->onClick.AddListener([self] {
            CreateArchive* c = self.Get();
            if (c && c->inputArchiveSeed) c->inputArchiveSeed->SetText(std::to_string(NewRandomSeed()));
        });
    if (engine::TextInput* seed = inputArchiveSeed.Get()) seed->SetText(std::to_string(NewRandomSeed()));
    if (engine::Button* b = create.Get())
        b->onClick.AddListener([self] {
            if (CreateArchive* c = self.Get()) c->Create();
        });
}

void CreateArchive::CloseView() {
    // Listeners run before the owner is destroyed.
    onCloseView.Invoke();
    engine::Engine::Current().Destroy(Owner());
}

void CreateArchive::Create() {
    const std::string name = inputArchiveName ? inputArchiveName->Text() : std::string();
    if (!engine::IsValidUtf8(name)) {
        GameLocalDataManager::ShowToast(ArchiveGrid::InvalidNameToast);
        return;
    }
    if (engine::IsBlankText(name)) {
        GameLocalDataManager::ShowToast("存档名称不能为空");
        return;
    }
    // A missing seed field gives an empty string, which is refused like any text without a number.
    const std::optional<int> seed = ParseSeed(inputArchiveSeed ? inputArchiveSeed->Text() : std::string());
    if (!seed) {
        GameLocalDataManager::ShowToast("种子数不能存在其他字符");
        return;
    }
    auto archive = std::make_shared<ArchiveData>();
    archive->_FileName = GameUtility::GenerateUniqueId();
    archive->_ArchiveName = name;
    archive->_ArchiveSeed = *seed;
    engine::Handle<CreateArchive> self(this);
    GameLocalDataManager* manager = GameLocalDataManager::Instance();
    if (manager == nullptr) return;
    // The form is looked up through the handle when the callback runs, so a form already gone is
    // skipped.
    manager->CreateArchive(archive, [self] {
        if (CreateArchive* c = self.Get()) c->CloseView();
    });
}
