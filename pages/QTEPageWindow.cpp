#include "pages/QTEPageWindow.h"

#include "pages/PageData.h"

namespace game {

void QTEPageWindow::Init() {
    m_param = PageData::Get<std::shared_ptr<const QTEPageParam>>(data, KeyParam, nullptr);
}

}  // namespace game
