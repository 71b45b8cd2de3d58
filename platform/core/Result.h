// Result<T> and Status: how every platform operation reports failure without throwing.
// Readers of outside bytes return these and log the reason once.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/core/Fatal.h"

namespace platform {

enum class ErrorCode {
    Unknown,
    InvalidArgument,
    NotFound,
    Io,
    Format,        // malformed outside bytes
    Limit,         // a size or depth cap was passed
    Unsupported,
    State,         // called in the wrong state
};

struct Error {
    ErrorCode Code = ErrorCode::Unknown;
    std::string Message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool Ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; reading it from a failed result is a programming error and aborts.
    T& Value() & { return Checked(); }
    const T& Value() const& { return Checked(); }
    T&& Value() && { return std::move(Checked()); }
    T* operator->() { return &Checked(); }
    const T* operator->() const { return &Checked(); }
    T& operator*() & { return Checked(); }
    const T& operator*() const& { return Checked(); }

    // The error; reading it from a successful result aborts.
    const Error& Err() const {
        if (const Error* e = std::get_if<1>(&m_data)) return *e;
        Fatal("Result::Err() read from a successful result");
    }
    const std::string& Message() const { return Err().Message; }

    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }

private:
    T& Checked() {
        if (T* v = std::get_if<0>(&m_data)) return *v;
        FailedValue();
    }
    const T& Checked() const {
        if (const T* v = std::get_if<0>(&m_data)) return *v;
        FailedValue();
    }
    [[noreturn]] void FailedValue() const {
        Fatal("Result::Value() read from a failed result: {}", std::get<1>(m_data).Message);
    }

    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    // The error; reading it from a successful status aborts.
    const Error& Err() const {
        if (!m_error) Fatal("Result::Err() read from a successful status");
        return *m_error;
    }
    const std::string& Message() const { return Err().Message; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error MakeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace platform
