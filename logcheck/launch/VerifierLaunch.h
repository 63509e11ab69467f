#pragma once

#include <string>

// Starting the verifier sealcheck_file as a child process.

// How the last verifier run ended:
//   -1      set when a run starts; stays when the launch fails with an error or waiting for the child fails
//   0-255   the verifier's exit code (the low 8 bits of what it returned: -102 arrives as 154)
//   127     the child was made but could not execute the verifier (for example, no execute permission)
//   < -1    a signal ended it: the raw wait status, negated (signal n without a core dump gives -n)
extern int VerifierExitStatus;

// Runs sealcheck_file from the folder of the window program's own executable with fileName as its one
// argument, and waits for it. Errors: "Executable not found: " with the quoted path when there is no file,
// "Failed to Fork process" when no child can be made; VerifierExitStatus is -1 after either.
void RunVerifier(const std::string &fileName);

// RunVerifier's work for any executable path: one argument, no shell, working folder and environment
// inherited, standard input, output and error on the null device, the outcome in exitStatus.
void launchVerifier(const std::string &executable, const std::string &argument, int &exitStatus);
