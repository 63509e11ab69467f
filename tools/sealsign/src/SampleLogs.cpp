/*
 * Makes up charger records and events from their sequence numbers alone, so the same arguments
 * give the same text in each run. The two public functions check the range, then call a generator
 * once per entry with the zero-based index firstSequence - 1 + i, which the text shows plus one.
 * No state passes from entry to entry, so a list started at a later number continues an earlier
 * one exactly.
 */
#include "sealsign/SampleLogs.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace sealsign {

namespace {

using Seconds = std::chrono::sys_seconds;

constexpr Seconds kHistoryStart =
    std::chrono::sys_days{std::chrono::year{2026} / std::chrono::November / 30} + std::chrono::hours{8};

// "2026-11-30T08:00:00Z": the form the charger writes its dates in.
std::string isoDate(Seconds time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// Has to run before reserve, where a negative count would turn into a huge size_t.
void checkRange(int count, int firstSequence) {
    if (count < 0) {
        throw std::invalid_argument("sealsign: negative number of entries " + std::to_string(count));
    }
    if (firstSequence < 1) {
        throw std::invalid_argument("sealsign: sequence numbers start at 1, not " + std::to_string(firstSequence));
    }
}

// Energy charged in transaction k, in Wh: a short pattern, so that the readings stay computable from k alone.
constexpr std::array<std::int64_t, 4> kTransactionEnergy = {2250, 3250, 4250, 5250};
constexpr std::int64_t kFirstReading = 1000;

// Adds up the energy of the transactions before this one: whole rounds of the table first, then
// the remainder. For transaction 5 that is 1000 + 15000 + 2250 = 18250.
std::int64_t startReading(std::int64_t transaction) {
    std::int64_t reading = kFirstReading;
    for (std::int64_t energy : kTransactionEnergy) {
        reading += transaction / static_cast<std::int64_t>(kTransactionEnergy.size()) * energy;
    }
    for (std::int64_t k = 0; k < transaction % static_cast<std::int64_t>(kTransactionEnergy.size()); ++k) {
        reading += kTransactionEnergy[static_cast<std::size_t>(k)];
    }
    return reading;
}

// Three consecutive entries make one transaction. n = 4 is step 1 of transaction 1:
// "2/2026-11-30T09:15:00Z/KV42-0017/2/0455E6F7A8/T000102/4550Wh/5/0", where 4550 is 3250 at the
// start plus two fifths of 3250.
std::string transactionRecord(std::int64_t n) {
    static constexpr std::array<const char *, 3> kCards = {"04A1B2C3D4", "0455E6F7A8", "04C3D2E1F0"};
    const std::int64_t transaction = n / 3;
    const int step = static_cast<int>(n % 3); // 0 start, 1 status, 2 commit
    const std::int64_t energy = kTransactionEnergy[static_cast<std::size_t>(transaction % 4)];
    // The commit reading equals the next transaction's start reading, so readings do not fall
    // along the log.
    const std::int64_t reading = startReading(transaction) + (step == 0 ? 0 : step == 1 ? energy * 2 / 5 : energy);
    // The longest offset is 1800 + 900 seconds, less than the hour between transactions, so times
    // keep rising too.
    const std::chrono::seconds offset{step == 0 ? 0 : step == 1 ? 900 : 1800 + 300 * (transaction % 4)};
    const Seconds time = kHistoryStart + std::chrono::hours{transaction} + offset;
    char text[160];
    std::snprintf(text, sizeof text, "%d/%s/KV42-0017/%d/%s/T%06lld/%lldWh/%lld/0", step + 1, isoDate(time).c_str(),
                  static_cast<int>(transaction % 2 + 1), kCards[static_cast<std::size_t>(transaction % 3)],
                  static_cast<long long>(transaction + 101), static_cast<long long>(reading),
                  static_cast<long long>(n + 1));
    return text;
}

struct StoryStep {
    int code;
    std::string_view text; // a "#" stands for the channel number
};

constexpr std::array<StoryStep, 6> kStory = {{
    {1, "Application started Firmware v4.21"},
    {73, "Channel # state Available to Occupied"},
    {60, "Charging started on channel #"},
    {63, "Charge complete on channel # after Full battery"},
    {61, "Charging stopped on channel # by User"},
    {84, "Tariff parameter TariffText changed"},
}};

std::string event(std::int64_t n) {
    const StoryStep &step = kStory[static_cast<std::size_t>(n % static_cast<std::int64_t>(kStory.size()))];
    std::string text(step.text);
    if (const std::size_t mark = text.find('#'); mark != std::string::npos) {
        // The channel changes with each round of the story: n = 7 gives 7 / 6 % 2 = 1, so "#"
        // becomes "2".
        text[mark] = static_cast<char>('1' + n / static_cast<std::int64_t>(kStory.size()) % 2);
    }
    return isoDate(kHistoryStart + std::chrono::minutes{n}) + "/" + std::to_string(n + 1) + "/" +
           std::to_string(step.code) + "/" + text;
}

} // namespace

std::vector<std::string> sampleTransactionRecords(int count, int firstSequence) {
    checkRange(count, firstSequence);
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Widened before the sum, which could overflow an int when firstSequence and count are
        // both large.
        records.push_back(transactionRecord(static_cast<std::int64_t>(firstSequence) - 1 + i));
    }
    return records;
}

std::vector<std::string> sampleEvents(int count, int firstSequence) {
    checkRange(count, firstSequence);
    std::vector<std::string> events;
    events.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        events.push_back(event(static_cast<std::int64_t>(firstSequence) - 1 + i));
    }
    return events;
}

} // namespace sealsign
