// The service's error answers: each kind has its HTTP status, its published name and code.
#pragma once

#include <stdexcept>
#include <string>

namespace dab::server {

enum class ErrorKind {
    InvalidParams,             // 1000
    AccountNotFound,           // 1001
    InvalidEmailAddress,       // 1005
    EmailAddressNotAvailable,  // 1006
    InvalidPassword,           // 1008
    UsernameNotAvailable,      // 1009
    InvalidEmailOrPassword,    // 1142
    UserAlreadyAdded,          // 1235
    NotAuthenticated,          // missing, unknown or expired session ticket
    NotFound,                  // unknown route
    RequestTooLarge,
    TooManyRequests,     // failed logins of one account from one address
    ServiceUnavailable,  // password hashing is saturated
    StorageFull,         // the storage quota is reached: no new user data
    InternalError,
};

struct ErrorInfo {
    int httpStatus;
    const char* status;  // the HTTP reason phrase in the envelope
    const char* name;
    int code;
};

const ErrorInfo& InfoOf(ErrorKind kind);

// Thrown inside request handling; the API turns it into the error answer.
struct ApiError : std::runtime_error {
    ApiError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    ErrorKind kind;
};

}  // namespace dab::server
