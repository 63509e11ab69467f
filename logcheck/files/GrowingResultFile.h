#pragma once

#include "files/ExchangeFolder.h"
#include "files/LineStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace logcheck {

// The verifier's result file read while the verifier still writes it, so that its lines can be worked on as they
// come instead of after the run. The verifier only ever adds to the file, line by line, so what was read stays
// what the file holds. The file is opened as ExchangeFolder::openResultFile opens it, once it is there.
class GrowingResultFile {
public:
    GrowingResultFile(const ExchangeFolder &folder, std::string name);
    ~GrowingResultFile();
    GrowingResultFile(const GrowingResultFile &) = delete;
    GrowingResultFile &operator=(const GrowingResultFile &) = delete;

    // Reads what was added since the last call. False once the file cannot be followed: what stands at the name is
    // not a plain file of this user's, or a read failed; the lines read so far then mean nothing.
    bool readMore();
    // The lines whose end has been read, in order; the text of an open last line is not among them.
    const LineStore &lines() const { return m_lines; }

    // Once the writer has ended: reads to the end and closes an open last line. The lines are then exactly what
    // ExchangeFolder::readResultFile would read now, or none when that cannot be told: the file was never there,
    // could not be followed, or the name no longer stands for the file read, or the file is not the size read.
    std::optional<LineStore> finish();

private:
    const ExchangeFolder &m_folder;
    std::string m_name;
    int m_fd = -1;
    bool m_failed = false;
    std::uint64_t m_bytesRead = 0;
    LineCutter m_cutter;
    LineStore m_lines;
};

} // namespace logcheck
