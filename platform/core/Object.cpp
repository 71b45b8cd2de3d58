#include "platform/core/Object.h"

namespace platform {

namespace {
int g_nextInstanceId = 0;
}

Object::Object() : m_token(std::make_shared<Liveness>()) { m_token->instanceId = ++g_nextInstanceId; }

Object::~Object() { m_token->alive = false; }

void AbortDeadRef(const char* what) {
    std::fprintf(stderr, "fatal: dereferenced a destroyed object (%s)\n", what);
    std::abort();
}

}  // namespace platform
