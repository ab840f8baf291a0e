/*
 * Collects tasks under a mutex and runs them in batches; Drain swaps the list out and releases the
 * lock first, so a running task can call Post without deadlock.
 */
#include "platform/TaskQueue.h"

#include <utility>

namespace dab {

void TaskQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

int TaskQueue::Drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (Task& task : batch) task();
    return static_cast<int>(batch.size());
}

bool TaskQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace dab
