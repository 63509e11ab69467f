#pragma once

#include "SignerKey.h"
#include "StartedProgram.h"
#include "TestSupport.h"

#include "process/CheckOutcome.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What sealreport's tests share: the program run in a folder of its own with a temporary folder of its own
// (TMPDIR), so that what it leaves behind in either is seen; and the same log checked by the library's own
// Process run, which the window runs too, to hold sealreport's output against.
class ReportFixture : public testing::Test {
protected:
    struct Run {
        int status = -1; // -signal when a signal ended it
        std::string out;
        std::string err;
    };

    // Standard input: the null device, or these bytes through a pipe, or the file named by stdinFile.
    Run report(const std::vector<std::string> &args, const std::optional<std::string> &piped = std::nullopt,
               const std::string &stdinFile = {}) const {
        testsupport::ProgramSetting setting{work.path(), {{"TMPDIR", tmp.path()}}, piped, stdinFile};
        const testsupport::ProgramResult result = testsupport::runProgram(sealreport(), args, setting);
        return {result.exitStatus, result.standardOutput, result.standardError};
    }

    static std::string sealreport() { return testsupport::binDir() + "/sealreport"; }

    std::string path(const std::string &name) const { return work.file(name); }
    void write(const std::string &name, const std::string &bytes) const { testsupport::writeFile(path(name), bytes); }

    // The names in a folder, sorted.
    static std::vector<std::string> entries(const std::string &folder, const std::string &prefix = {}) {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(prefix))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The log checked in-process by the library's Process run, with the real verifier, in a folder of its own.
    static logcheck::CheckOutcome processRun(const std::string &log);

    testsupport::TempDir work;
    testsupport::TempDir tmp;
};
