#include "groupplay/ModalPresent.h"

namespace game {

void ModalPresent::Describe(platform::scene::Schema<ModalPresent>& /*s*/) {}

}  // namespace game
