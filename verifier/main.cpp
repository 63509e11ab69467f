/*
 * Flushes the console report before the run's value becomes the exit status.
 */
#include "verifier_run.h"

#include <cstdio>

int main(int argc, char *argv[]) {
    const int result = sealcheck::run_verifier(argc, argv, stdout);
    std::fflush(stdout);
    return sealcheck::exit_status_for(result);
}
