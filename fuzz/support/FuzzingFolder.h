#pragma once

// Targets that run the verifier or a whole Process run work in the current folder, where in.log and out.log
// are written. Each fuzzing process moves once into a fresh folder of its own under $TMPDIR (or /tmp), so
// parallel jobs never share those files and nothing lands in the folder the fuzzer was started from. The
// folder and what is in it are removed when the process exits normally.
//
// Called from LLVMFuzzerInitialize with libFuzzer's arguments, before libFuzzer reads them: the paths among
// them (corpus folders and files, -dict=, -artifact_prefix= and the like) are made absolute first, so that
// they still name what the person meant after the move; crash files go to the starting folder unless
// -artifact_prefix says otherwise.
void enterPrivateFolder(int *argc, char ***argv);
