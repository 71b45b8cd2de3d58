// RegisterApiTypes: the server client's component classes in the type registry.
#pragma once

namespace game {
void RegisterApiTypes();
}
