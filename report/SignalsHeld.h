#pragma once

#include <array>
#include <csignal>

// The signals that end sealreport early: each is passed on to what runs for it, which cleans up first.
inline constexpr std::array<int, 3> endingSignals = {SIGINT, SIGTERM, SIGHUP};

// Blocks the ending signals for as long as it lives, so that a handler never sees a record of a folder or a
// running check half written.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : endingSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous;
};
