// The table of error kinds: the first eight are the codes clients tell apart; the others
// are this service's own, outside that range.
#include "domain/Errors.h"

namespace dab::server {

const ErrorInfo& InfoOf(ErrorKind kind) {
    static const ErrorInfo table[] = {
        {400, "BadRequest", "InvalidParams", 1000},
        {400, "BadRequest", "AccountNotFound", 1001},
        {400, "BadRequest", "InvalidEmailAddress", 1005},
        {400, "BadRequest", "EmailAddressNotAvailable", 1006},
        {400, "BadRequest", "InvalidPassword", 1008},
        {400, "BadRequest", "UsernameNotAvailable", 1009},
        {400, "BadRequest", "InvalidEmailOrPassword", 1142},
        {400, "BadRequest", "UserAlreadyAdded", 1235},
        {401, "Unauthorized", "NotAuthenticated", 1074},
        {404, "NotFound", "NotFound", 1071},
        {413, "PayloadTooLarge", "RequestTooLarge", 1073},
        {429, "TooManyRequests", "TooManyRequests", 1199},
        {503, "ServiceUnavailable", "ServiceUnavailable", 1123},
        {507, "InsufficientStorage", "StorageFull", 1198},
        {500, "InternalServerError", "InternalError", 1110},
    };
    return table[static_cast<int>(kind)];
}

}  // namespace dab::server
