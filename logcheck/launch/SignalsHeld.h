#pragma once

#include <array>
#include <csignal>

#include <pthread.h>

// The signals that end a program early: each is passed on to what runs for it, which cleans up first.
inline constexpr std::array<int, 3> endingSignals = {SIGINT, SIGTERM, SIGHUP};

// Sends the ending signals to handler, with all of them held while it runs; a signal the program was started
// ignoring (nohup) stays ignored.
inline void catchEndingSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : endingSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

// Blocks the ending signals for as long as it lives, so that a handler never sees a record of a folder or a
// running check half written.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : endingSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous;
};
