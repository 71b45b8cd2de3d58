// Result<T> and Status: how every platform operation reports failure without throwing.
// Readers of outside bytes return these and log the reason once.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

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

    T& Value() & { return std::get<0>(m_data); }
    const T& Value() const& { return std::get<0>(m_data); }
    T&& Value() && { return std::get<0>(std::move(m_data)); }
    T* operator->() { return &std::get<0>(m_data); }
    const T* operator->() const { return &std::get<0>(m_data); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }

    // The error; only valid when !Ok().
    const Error& Err() const { return std::get<1>(m_data); }
    const std::string& Message() const { return Err().Message; }

    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }

private:
    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool Ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    const Error& Err() const { return *m_error; }
    const std::string& Message() const { return m_error->Message; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error MakeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace platform
