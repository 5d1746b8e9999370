// A main-thread loop that tests drive by hand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "server/front/main_thread_loop.h"

namespace testing_support {

class ManualLoop : public server::MainThreadLoop {
public:
    bool handOver(const std::function<void()>& task) override {
        std::unique_lock lock(mutex_);
        const std::uint64_t ticket = ++queued_;
        tasks_.push_back(task);
        changed_.notify_all();
        changed_.wait(lock, [&] { return finished_ >= ticket; });
        return true;
    }

    void runWaitingHandOvers() override {
        std::unique_lock lock(mutex_);
        while (!tasks_.empty()) {
            const std::function<void()> task = tasks_.front();
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            ++finished_;
            changed_.notify_all();
        }
    }

    // Runs hand-overs until the condition holds or the time is up; returns the condition.
    bool runUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, std::chrono::milliseconds(5),
                                  [&] { return !tasks_.empty(); });
            }
            runWaitingHandOvers();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::uint64_t queued_ = 0;
    std::uint64_t finished_ = 0;
};

}  // namespace testing_support
