/*
 * Looks up scripted answers by class and method joined with a dot; SetResult and CallStatic must
 * build that key alike.
 */
#include "platform/services/FakeJavaBridge.h"

namespace platform::services {

Value FakeJavaBridge::CallStatic(std::string_view className, std::string_view method, const ArgList& args) {
    // Recorded before the lookup, so calls without a scripted result show up too.
    m_calls.push_back(JavaCall{std::string(className), std::string(method), args});
    std::string key(className);
    key += '.';
    key += method;
    const auto it = m_results.find(key);
    return it == m_results.end() ? Value() : it->second;
}

void FakeJavaBridge::SetResult(std::string_view className, std::string_view method, Value result) {
    std::string key(className);
    key += '.';
    key += method;
    // A later result for the same key replaces the earlier one.
    m_results.insert_or_assign(std::move(key), std::move(result));
}

// Compares the method name alone, so calls on different classes come back together.
std::vector<JavaCall> FakeJavaBridge::CallsOf(std::string_view method) const {
    std::vector<JavaCall> out;
    for (const auto& call : m_calls)
        if (call.Method == method) out.push_back(call);
    return out;
}

}  // namespace platform::services
