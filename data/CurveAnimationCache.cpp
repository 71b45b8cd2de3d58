/*
 * Supplies the resource cache with its count limit and with loading by name, where text is fetched
 * and parsed into a new animation.
 */
#include "data/CurveAnimationCache.h"

#include "data/ResourceProvider.h"

namespace game {

void CurveAnimationCache::SetMaxCount(std::int32_t count) {
    m_maxCount = count;
    Trim();
}

bool CurveAnimationCache::IsOverLimit() {
    // Already true when the count equals the limit: at 16 of 16, not 17.
    return m_maxCount >= 1 && Count() >= static_cast<std::size_t>(m_maxCount);
}

bool CurveAnimationCache::LoadResource(const std::string& name, std::shared_ptr<CurveAnimation>& out) {
    auto text = ResourceProvider::LoadText(name);
    // Missing or empty text fails the load.
    if (!text || text->empty()) return false;
    out = std::make_shared<CurveAnimation>();
    (void)out->LoadXML(*text);  // a parse failure is logged; the object stays cached
    return true;
}

}  // namespace game
