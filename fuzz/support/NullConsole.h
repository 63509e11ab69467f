#pragma once

#include <cstdio>

// The verifier's console report, which no fuzz target reads: the null device, opened once.
std::FILE *nullConsole();
