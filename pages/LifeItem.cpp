/*
 * Turns two numbers, the lives left and the lives in all, into visible marks.
 * LifeGaugeItem::SetLile works out a state for each mark and LifeItem::SetState switches the
 * objects. Both classes look up their children in a Bind that does its work once, from Awake or
 * from the first call that needs it, so a caller need not wait for Awake.
 */
#include "pages/LifeItem.h"

#include <string>

#include "base/ServerLogContext.h"
#include "pages/ItemSearch.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void LifeItem::Describe(platform::scene::Schema<LifeItem>& s) {
    s.Ref("ImageLifeOn", &LifeItem::ImageLifeOn).RequiresChild("ImageLifeOn");
}

void LifeItem::Bind() {
    if (m_bound) return;
    m_bound = true;
    if (!ImageLifeOn) ImageLifeOn = FindDescendant(GetTransform(), "ImageLifeOn");
}

void LifeItem::Awake() {
    Bind();
    // A new mark is hidden until its gauge says otherwise.
    if (m_state == LifeState::NONE) GetGameObject().SetActive(false);
}

void LifeItem::SetState(LifeState state) {
    Bind();
    // Stored before the object is activated, so an Awake that runs during the activation finds the
    // new state and does not hide the mark again.
    m_state = state;
    switch (state) {
        case LifeState::NONE: GetGameObject().SetActive(false); break;
        case LifeState::ON:
        case LifeState::OFF:
            GetGameObject().SetActive(true);
            if (ImageLifeOn) ImageLifeOn->SetActive(state == LifeState::ON);
            break;
    }
}

void LifeGaugeItem::Describe(platform::scene::Schema<LifeGaugeItem>& s) {
    for (int i = 1; i <= MarkCount; ++i) s.RequiresChild("CryptoLifeItem" + std::to_string(i));
}

void LifeGaugeItem::Bind() {
    if (m_bound) return;
    m_bound = true;
    // A missing mark is skipped and the later ones move up: without CryptoLifeItem2,
    // CryptoLifeItem3 gets index 1.
    for (int i = 1; i <= MarkCount; ++i)
        if (auto* mark =
                FindDescendantComponent<LifeItem>(GetTransform(), "CryptoLifeItem" + std::to_string(i)))
            m_marks.emplace_back(mark);
}

void LifeGaugeItem::Awake() { Bind(); }

const std::vector<platform::Ref<LifeItem>>& LifeGaugeItem::Marks() {
    Bind();
    return m_marks;
}

void LifeGaugeItem::SetLile(int current, int max) {
    Bind();
    // With current 2 and max 3, four marks become ON, ON, OFF and NONE.
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const int index = static_cast<int>(i);
        if (LifeItem* mark = m_marks[i].Get())
            mark->SetState(index < current ? LifeState::ON : index < max ? LifeState::OFF : LifeState::NONE);
        ServerLogContext::RemainLife = current;
        ServerLogContext::MissNum = max - current;
    }
}

}  // namespace game
