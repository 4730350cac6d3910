/*
 * Fills a pickup tip, starts its fades and schedules its destruction, all from one InitView call.
 * Fades and destruction share the same duration, so they end together.
 */
#include "screens/TipsForGettingItems.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

#include <functional>

ENGINE_REGISTER_COMPONENT(TipsForGettingItems);

void TipsForGettingItems::Reflect(engine::Fields& f) {
    f("item_Icon", item_Icon);
    f("item_Number", item_Number);
    f("dsetroyTimer", dsetroyTimer);
}

void TipsForGettingItems::InitView(const std::shared_ptr<engine::Sprite>& icon, const std::string& number) {
    rectTransform = engine::Handle<engine::UIRect>(Owner()->Get<engine::UIRect>());
    if (engine::Image* i = item_Icon.Get()) i->sprite = icon;
    if (engine::TextLabel* n = item_Number.Get()) n->SetText("+" + number);
    // Every picture of the tip fades with the text, so the whole tip is gone when it is destroyed.
    std::function<void(engine::SceneObject*)> fadeAll = [&](engine::SceneObject* o) {
        for (engine::Image* image : o->GetAll<engine::Image>())
            engine::Tween::Fade(image, 0.0f, dsetroyTimer).SetEase(engine::Ease::Linear);
        // Images can sit at any depth, so the walk goes down through all children.
        for (engine::SceneObject* child : o->Children()) fadeAll(child);
    };
    fadeAll(Owner());
    // The walk fades only Image components, so the label needs its own tween.
    if (engine::TextLabel* n = item_Number.Get()) engine::Tween::Fade(n, 0.0f, dsetroyTimer).SetEase(engine::Ease::Linear);
    DelayClose();
}

void TipsForGettingItems::DelayClose() { engine::Engine::Current().DestroyAfter(Owner(), dsetroyTimer); }

// Closing doesn't remove the tip at once; it schedules destruction a full `dsetroyTimer` after
// this call.
void TipsForGettingItems::CloseView() { DelayClose(); }
