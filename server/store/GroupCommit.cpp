// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "GroupCommit.h"

#include "Statements.h"

#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// The state of the grouped write transaction the writer thread is running.
struct CommitState
{
    bool active = false;
    bool setByCurrentJob = false;
    std::optional<std::int64_t> value;
};
thread_local CommitState t_commit;

} // namespace

std::int64_t oncePerCommit(const std::function<std::int64_t()> &raise)
{
    if (!t_commit.active) {
        return raise();
    }
    if (!t_commit.value) {
        t_commit.value = raise();
        t_commit.setByCurrentJob = true;
    }
    return *t_commit.value;
}

GroupCommit::GroupCommit(std::function<QSqlDatabase()> connect, QString begin)
    : m_connect(std::move(connect))
    , m_begin(std::move(begin))
{
}

GroupCommit::~GroupCommit()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_writer.joinable()) {
        m_writer.join();
    }
}

void GroupCommit::run(const std::function<void(QSqlDatabase &)> &fn)
{
    Job job { &fn, nullptr, false };
    std::unique_lock lock(m_queueMutex);
    if (!m_writer.joinable()) {
        m_writer = std::thread([this] { writerLoop(); });
    }
    m_queue.push_back(&job);
    m_queueChanged.notify_all();
    m_jobsDone.wait(lock, [&] { return job.done; });
    if (job.error) {
        std::rethrow_exception(job.error);
    }
}

std::size_t GroupCommit::waiting() const
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

void GroupCommit::writerLoop()
{
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_queueChanged.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            return; // stopping
        }
        std::vector<Job *> batch;
        batch.swap(m_queue);
        lock.unlock();
        runBatch(batch);
        lock.lock();
        for (Job *job : batch) {
            job->done = true;
        }
        m_jobsDone.notify_all();
    }
}

// Starts the writer's transaction; false (with every job failed) when it cannot.
bool GroupCommit::begin(QSqlDatabase &db, const std::vector<Job *> &batch)
{
    try {
        db = m_connect();
        execute(db, m_begin);
    } catch (...) {
        for (Job *job : batch) {
            job->error = std::current_exception();
        }
        return false;
    }
    t_commit = CommitState { true, false, std::nullopt };
    return true;
}

void GroupCommit::runBatch(const std::vector<Job *> &batch)
{
    struct EndCommit
    {
        ~EndCommit() { t_commit = CommitState {}; }
    } endCommit;
    QSqlDatabase db;
    if (!begin(db, batch)) {
        return;
    }
    // First every job straight in the one transaction: on PostgreSQL each
    // statement is a round trip on the writer's connection, and a savepoint
    // around every job would cost two more. Only when one fails is the
    // transaction undone and the batch run again, each job in its own
    // savepoint, so that the failing one undoes only itself. (A job only
    // touches the database, so running it again is safe.)
    bool failed = false;
    for (Job *job : batch) {
        try {
            (*job->fn)(db);
        } catch (...) {
            job->error = std::current_exception();
            failed = true;
            break;
        }
    }
    if (!failed) {
        commit(db, batch);
        return;
    }
    QSqlQuery rollback(db);
    rollback.exec(u"ROLLBACK"_s);
    if (batch.size() == 1) {
        return;
    }
    for (Job *job : batch) {
        job->error = nullptr;
    }
    if (!begin(db, batch)) {
        return;
    }
    for (Job *job : batch) {
        try {
            execute(db, u"SAVEPOINT job"_s);
        } catch (...) {
            job->error = std::current_exception();
            continue;
        }
        t_commit.setByCurrentJob = false;
        try {
            (*job->fn)(db);
            execute(db, u"RELEASE job"_s);
        } catch (...) {
            job->error = std::current_exception();
            QSqlQuery undo(db);
            undo.exec(u"ROLLBACK TO job"_s);
            undo.exec(u"RELEASE job"_s);
            // What this job raised is undone with it: the next change raises again.
            if (t_commit.setByCurrentJob) {
                t_commit.value.reset();
            }
        }
    }
    commit(db, batch);
}

void GroupCommit::commit(QSqlDatabase &db, const std::vector<Job *> &batch)
{
    try {
        execute(db, u"COMMIT"_s);
    } catch (...) {
        // Nothing of the batch is kept: every job fails.
        const std::exception_ptr failure = std::current_exception();
        QSqlQuery rollback(db);
        rollback.exec(u"ROLLBACK"_s);
        for (Job *job : batch) {
            if (!job->error) {
                job->error = failure;
            }
        }
    }
}

} // namespace velmora
