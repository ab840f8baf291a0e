/*
 * Keeps the one set of services, made on first use.
 */
#include "platform/Services.h"

namespace dab {

Services& Platform() {
    static Services services;
    return services;
}

}  // namespace dab
