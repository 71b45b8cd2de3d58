#include "pages/PageItemTypes.h"

#include "pages/EventTimerItem.h"
#include "pages/LifeItem.h"
#include "pages/TimeIsUpItem.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterPageItemTypes() {
    platform::scene::TypeRegistry::Register<EventTimerItem>();
    platform::scene::TypeRegistry::Register<LifeItem>();
    platform::scene::TypeRegistry::Register<LifeGaugeItem>();
    platform::scene::TypeRegistry::Register<TimeIsUpItem>();
}

}  // namespace game
