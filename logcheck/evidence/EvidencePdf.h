#pragma once

#include "evidence/CheckRecord.h"

#include <atomic>
#include <exception>
#include <functional>
#include <string>

namespace logcheck {

// How far a report is, for a person waiting for it on another thread, and their wish to stop it.
struct ReportProgress {
    std::atomic<int> pagesDone{0}; // pages written so far
    std::atomic<int> pages{0};     // pages in all, once the report is laid out; 0 before
    std::atomic<bool> cancel{false};
    // Called once the whole report is written, before it is put in place (from the thread that writes it): what
    // it throws (ReportCancelled, say) leaves no file behind.
    std::function<void()> beforeSaving;
};

// Thrown by writeEvidencePdf when its progress asked it to stop; nothing is left behind.
class ReportCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "Report cancelled"; }
};

// The evidence report of one check as a PDF on A4 (or the record's paper), for the window's "Save report…" and sealreport --pdf alike:
// what was checked (the file's name, size and SHA-256, the log kind), with what and when, the key and whether
// the user confirmed it, the result and its counts, the findings, every failed row with its decoded fields
// under its reason, and the passed rows as ranges. Every page names the file and the start of its SHA-256,
// and "page N of M". The verdict is written in words, so that the report reads in grey. Errors: "Unable to
// create file" with the quoted name, "Stream write error"; a report that fails leaves no file behind.
// Returns the number of pages. With progress, the report tells how far it is page by page and stops at the next
// page once progress->cancel is set.
int writeEvidencePdf(const CheckRecord &record, const std::string &path, ReportProgress *progress = nullptr);

// "Laying out the report (0:03)", then "Writing page 120 of 2,599 (0:07)".
std::string reportProgressText(int pagesDone, int pages, long long elapsedMilliseconds);

} // namespace logcheck
