#pragma once

#include <cstddef>
#include <string>

namespace logcheck {

class ExchangeFolder;

// How far a running verifier has got: the lines of its result file so far. The verifier writes one line per
// record in input order, so the count is the number of records it has checked. Each call reads only what
// was added since the last one, so asking often costs next to nothing beside the verifier's own work. The file
// is looked for in the exchange folder through a descriptor of its own, and only a regular file is counted.
class ResultLineCounter {
public:
    ResultLineCounter(const ExchangeFolder &folder, std::string name);
    ~ResultLineCounter();
    ResultLineCounter(const ResultLineCounter &) = delete;
    ResultLineCounter &operator=(const ResultLineCounter &) = delete;

    // Complete lines written so far; 0 while the file is not there yet.
    std::size_t count();

private:
    int m_folderFd = -1;
    std::string m_name;
    int m_fd = -1;
    std::size_t m_lines = 0;
};

} // namespace logcheck
