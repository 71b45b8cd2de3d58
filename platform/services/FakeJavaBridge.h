// FakeJavaBridge: a Java bridge for tests that records every call with its arguments and
// answers from a table of scripted results ("Class.method" -> value; nil otherwise).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/IJavaBridge.h"

namespace platform::services {

struct JavaCall {
    std::string ClassName;
    std::string Method;
    ArgList Args;
};

class FakeJavaBridge final : public IJavaBridge {
public:
    Value CallStatic(std::string_view className, std::string_view method, const ArgList& args) override;

    // The answer of every later call of "className.method".
    void SetResult(std::string_view className, std::string_view method, Value result);

    const std::vector<JavaCall>& Calls() const { return m_calls; }
    // The calls of one method, in order.
    std::vector<JavaCall> CallsOf(std::string_view method) const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<JavaCall> m_calls;
    std::map<std::string, Value, std::less<>> m_results;
};

}  // namespace platform::services
