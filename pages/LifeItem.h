// The lives row of the choice and cipher-puzzle pages: LifeGaugeItem with its four LifeItem
// marks ("CryptoLifeItem1" .. "CryptoLifeItem4" in that order). A mark shows "ImageLifeOn"
// while the life is held, its empty frame once lost, and nothing beyond the page's lives.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

enum class LifeState { NONE = 0, ON = 1, OFF = 2 };

class LifeItem : public platform::scene::Behaviour {
    PF_COMPONENT(LifeItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<LifeItem>& s);

    platform::Ref<platform::scene::GameObject> ImageLifeOn;

    // NONE hides the mark, ON shows it with "ImageLifeOn", OFF shows it without; any other
    // value is only stored.
    void SetState(LifeState state);
    LifeState State() const { return m_state; }

    void Awake() override;

private:
    void Bind();

    LifeState m_state = LifeState::NONE;
    bool m_bound = false;
};

class LifeGaugeItem : public platform::scene::Behaviour {
    PF_COMPONENT(LifeGaugeItem, platform::scene::Behaviour)
public:
    static constexpr int MarkCount = 4;
    static void Describe(platform::scene::Schema<LifeGaugeItem>& s);

    // For each mark i: ON when i < current, else OFF when i < max, else NONE; each mark also
    // writes the lives left and lost to the server-log context.
    void SetLile(int current, int max);
    const std::vector<platform::Ref<LifeItem>>& Marks();

    void Awake() override;

private:
    void Bind();

    std::vector<platform::Ref<LifeItem>> m_marks;
    bool m_bound = false;
};

}  // namespace game
