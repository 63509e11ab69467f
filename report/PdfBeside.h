#pragma once

#include "evidence/CheckRecord.h"
#include "evidence/EvidencePdf.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

// The evidence report written on a thread of its own while the caller writes its other outputs, with the outcome
// held still until it is done. The report waits, whole, before it is put in place, until the caller says whether
// it is to be kept: a run whose earlier output failed leaves no report, as when the two were written one after
// the other.
class PdfBeside {
public:
    // Starts the report of record into path. The record and what it refers to stay as they are until keep() or
    // drop() has returned.
    PdfBeside(logcheck::CheckRecord record, std::string path);
    // Drops the report unless keep() was called.
    ~PdfBeside();
    PdfBeside(const PdfBeside &) = delete;
    PdfBeside &operator=(const PdfBeside &) = delete;

    // Lets the report be put in place and waits for it; what writing it threw is thrown here.
    void keep();
    // Stops the report and waits until it is gone, leaving no file behind.
    void drop() noexcept;

private:
    void finish(bool keepIt);

    logcheck::CheckRecord m_record;
    std::string m_path;
    logcheck::ReportProgress m_progress;
    std::mutex m_mutex;
    std::condition_variable m_decided;
    bool m_decision = false;
    bool m_keep = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
