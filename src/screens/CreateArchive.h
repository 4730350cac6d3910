#pragma once
// The archive creation form: a name proposed from network time, a random world seed, both checked
// before the archive folder is written.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Event.h"

#include <optional>
#include <string>

class CreateArchive : public engine::Component {
public:
    engine::Handle<engine::Button> create;
    engine::Handle<engine::Button> cancle;
    engine::Handle<engine::TextInput> inputArchiveName;
    engine::Handle<engine::TextInput> inputArchiveSeed;
    engine::Handle<engine::Button> randomSeed;

    engine::Event<> onCloseView;

    void Reflect(engine::Fields& f) override {
        f("create", create);
        f("cancle", cancle);
        f("inputArchiveName", inputArchiveName);
        f("inputArchiveSeed", inputArchiveSeed);
        f("randomSeed", randomSeed);
    }

    void InitView();
    void CloseView();
    void Create();

    // A signed 32-bit decimal, white space around it and one sign allowed; none otherwise.
    static std::optional<int> ParseSeed(const std::string& text);
    // Drawn from the whole 32-bit range except its top value.
    static int NewRandomSeed();
};
