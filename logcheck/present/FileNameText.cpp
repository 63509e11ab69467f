#include "present/FileNameText.h"

namespace logcheck {

namespace {

std::size_t nameStart(std::string_view logPath) {
    const std::size_t slash = logPath.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string logPathStem(std::string_view logPath) {
    const std::size_t dot = logPath.rfind('.');
    if (dot != std::string_view::npos && dot > nameStart(logPath))
        return std::string(logPath.substr(0, dot));
    return std::string(logPath);
}

std::string exportFileName(std::string_view logPath) {
    return logPathStem(logPath) + ".csv";
}

std::string transactionsFileName(std::string_view logPath) {
    return logPathStem(logPath) + "-transactions.csv";
}

std::string reportFileName(std::string_view logPath) {
    const std::string stem = logPathStem(logPath);
    if (stem.size() == nameStart(logPath))
        return stem + "report.pdf";
    return stem + "-report.pdf";
}

} // namespace logcheck
