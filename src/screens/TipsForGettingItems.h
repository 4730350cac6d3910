#pragma once
// One "+N" tip beside an item's icon: fades out and destroys itself after `dsetroyTimer` seconds.
#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"

#include <memory>
#include <string>

class TipsForGettingItems : public engine::Component {
public:
    engine::Handle<engine::Image> item_Icon;
    engine::Handle<engine::TextLabel> item_Number;
    float dsetroyTimer = 1.0f;
    engine::Handle<engine::UIRect> rectTransform;

    void Reflect(engine::Fields& f) override;
    void InitView(const std::shared_ptr<engine::Sprite>& icon, const std::string& number);
    void DelayClose();
    void CloseView();
};
