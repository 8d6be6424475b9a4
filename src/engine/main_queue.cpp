/*
 * Collects callbacks under a mutex; drain() swaps the whole batch out and runs it in posting order
 * with the lock released, so a callback that posts again waits for the next drain.
 */
#include "engine/main_queue.h"

namespace hx {

MainQueue& MainQueue::instance() {
    static MainQueue q;
    return q;
}

void MainQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
}

int MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace hx
