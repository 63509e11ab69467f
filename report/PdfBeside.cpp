/*
 * Writes the evidence PDF on its own thread, which stops in beforeSaving until the caller decides.
 * finish() records the decision under the mutex, wakes the thread and joins it, so m_error can
 * then be read without the lock.
 */
#include "PdfBeside.h"

#include <utility>

using namespace logcheck;

PdfBeside::PdfBeside(CheckRecord record, std::string path) : m_record(std::move(record)), m_path(std::move(path)) {
    m_progress.beforeSaving = [this] {
        std::unique_lock lock(m_mutex);
        m_decided.wait(lock, [this] { return m_decision; });
        if (!m_keep)
            throw ReportCancelled();
    };
    m_thread = std::thread([this] {
        try {
            writeEvidencePdf(m_record, m_path, &m_progress);
        } catch (...) {
            m_error = std::current_exception();
        }
    });
}

PdfBeside::~PdfBeside() {
    drop();
}

void PdfBeside::finish(bool keepIt) {
    // Already joined, as when the destructor drops a report that was kept.
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_decision = true;
        m_keep = keepIt;
    }
    // Reaches a report still being written, which has not yet come to the wait.
    if (!keepIt)
        m_progress.cancel = true;
    m_decided.notify_all();
    m_thread.join();
}

void PdfBeside::keep() {
    finish(true);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void PdfBeside::drop() noexcept {
    finish(false);
    m_error = nullptr;
}
