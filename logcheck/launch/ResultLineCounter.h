#pragma once

#include <cstddef>
#include <string>

namespace logcheck {

// How far a running verifier has got: the lines of its result file so far. The verifier writes one line per
// record in input order, so the count is the number of records it has checked. Each call reads only what
// was added since the last one, so asking often costs next to nothing beside the verifier's own work.
class ResultLineCounter {
public:
    explicit ResultLineCounter(std::string path) : m_path(std::move(path)) {}
    ~ResultLineCounter();
    ResultLineCounter(const ResultLineCounter &) = delete;
    ResultLineCounter &operator=(const ResultLineCounter &) = delete;

    // Complete lines written so far; 0 while the file is not there yet.
    std::size_t count();

private:
    std::string m_path;
    int m_fd = -1;
    std::size_t m_lines = 0;
};

} // namespace logcheck
