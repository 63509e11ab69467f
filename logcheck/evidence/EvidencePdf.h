#pragma once

#include "CheckRecord.h"

#include <string>

// The evidence report of one check as a PDF on A4, for the window's "Save report…" and sealreport --pdf alike:
// what was checked (the file's name, size and SHA-256, the log kind), with what and when, the key and whether
// the user confirmed it, the result and its counts, the findings, every failed row with its decoded fields
// under its reason, and the passed rows as ranges. Every page names the file and the start of its SHA-256,
// and "page N of M". The verdict is written in words, so that the report reads in grey. Errors: "Unable to
// create file" with the quoted name, "Stream write error"; a report that fails leaves no file behind.
// Returns the number of pages.
int writeEvidencePdf(const CheckRecord &record, const std::string &path);
