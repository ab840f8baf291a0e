/*
 * Posts a false answer to the main queue, never calling it directly.
 */
#include "platform/Reachability.h"

#include "platform/TaskQueue.h"

namespace dab {

void NoReachability::Check(Answer answer) {
    mainQueue_.Post([answer = std::move(answer)] { answer(false); });
}

}  // namespace dab
