// CurveAnimationCache: curve animations by resource name, read as text through the current
// resource provider. The canvas keeps one of 16 entries.
#pragma once

#include <cstdint>

#include "data/CurveAnimation.h"
#include "data/ResourceCache.h"

namespace game {

class CurveAnimationCache : public ResourceCache<CurveAnimation> {
public:
    // 0 (the start value) means no count limit.
    void SetMaxCount(std::int32_t count);
    std::int32_t MaxCount() const { return m_maxCount; }

protected:
    bool IsOverLimit() override;
    // An animation whose text does not parse is still handed out and cached.
    bool LoadResource(const std::string& name, std::shared_ptr<CurveAnimation>& out) override;

private:
    std::int32_t m_maxCount = 0;
};

}  // namespace game
