// engine/main_queue.h - work handed from other threads to the main thread.
//
// The HTTP worker (and anything else off the main thread) posts a function;
// the director runs everything posted so far once per frame, in posting
// order, on the main thread. post() is the only thread-safe call here.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace hx {

class MainQueue {
public:
    static MainQueue& instance();
    void post(std::function<void()> fn);  // any thread
    int drain();                          // main thread: runs what was posted before the call; returns how many
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace hx
