/*
 * Gives each object a shared liveness record that can outlive it, so a Ref sees the death without
 * touching the object's memory.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include "platform/core/Fatal.h"

namespace platform {

namespace {
int g_nextInstanceId = 0;
}

Object::Object() : m_token(std::make_shared<Liveness>()) { m_token->instanceId = ++g_nextInstanceId; }

Object::~Object() { m_token->alive = false; }

void AbortDeadRef(const char* what) {
    int status = 0;
    char* readable = abi::__cxa_demangle(what, nullptr, nullptr, &status);
    // The raw type name is printed if demangling fails.
    Fatal("dereferenced a destroyed or empty Ref ({})", status == 0 && readable ? readable : what);
}

}  // namespace platform
