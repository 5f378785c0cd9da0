// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

/// One writer thread that runs the writes of all threads: the writes that
/// arrive together form a batch that shares one transaction and one sync to
/// disk, each write undoing only itself when it fails.
class GroupCommit
{
public:
    /// `connect` gives the calling thread's connection; `begin` is the
    /// statement that starts a write transaction on it.
    GroupCommit(std::function<QSqlDatabase()> connect, QString begin);
    /// Lets the writer finish the batch it runs, then stops it.
    ~GroupCommit();
    GroupCommit(const GroupCommit &) = delete;
    GroupCommit &operator=(const GroupCommit &) = delete;

    /// Runs `fn(db)` in the writer's next batch and returns once that batch is
    /// committed; rethrows what `fn` threw, or the failure of the commit.
    void run(const std::function<void(QSqlDatabase &)> &fn);

    /// The writes waiting for the writer (not yet in a batch it runs). A write
    /// that holds the writer while this reaches N makes the next batch N writes.
    std::size_t waiting() const;

private:
    struct Job
    {
        const std::function<void(QSqlDatabase &)> *fn;
        std::exception_ptr error;
        bool done = false;
    };
    void writerLoop();
    void runBatch(const std::vector<Job *> &batch);
    bool begin(QSqlDatabase &db, const std::vector<Job *> &batch);
    void commit(QSqlDatabase &db, const std::vector<Job *> &batch);

    std::function<QSqlDatabase()> m_connect;
    QString m_begin;
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::condition_variable m_jobsDone;
    std::vector<Job *> m_queue;
    bool m_stopping = false;
    std::thread m_writer;
};

/// Inside a write run by GroupCommit: `raise()` runs the first time in the
/// current write transaction (again only if the change that ran it is undone),
/// and every later call returns what it returned; the changes committed
/// together share one value. Outside such a write, `raise()` runs every time.
std::int64_t oncePerCommit(const std::function<std::int64_t()> &raise);

} // namespace velmora
