// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::http {

/// A fixed set of threads that run request handlers (the book, SQL, argon2id)
/// away from the network threads, with a bounded queue: when it is full a job
/// is refused at once instead of piling up.
class WorkerPool
{
public:
    WorkerPool(int threads, std::size_t queueLimit);
    ~WorkerPool();

    /// Queues `job`; false when the queue is full or the pool has stopped.
    bool submit(std::function<void()> job);
    /// Runs the queued jobs to their end and joins the threads.
    void stop();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_queueLimit;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace velmora::http
