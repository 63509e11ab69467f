#pragma once

#include "errors/AppError.h"

#include <cstddef>
#include <string>

namespace logcheck {

// Whole files as bytes, with the error texts the user sees when a file cannot be read or written.

// The file's bytes. A file that cannot be opened, or is a folder: "Unable to open file" with the quoted
// name; a read that fails part-way: "Stream read error".
std::string readFileBytes(const std::string &path);

// What an open file descriptor holds from where it stands, read to its end or until more than limit bytes are
// read (the result then holds at least limit + 1 bytes, so that a caller tells a file over the limit from one
// that fits). The descriptor stays open. A read that fails part-way: "Stream read error".
std::string readDescriptorBytes(int fd, std::size_t limit);

// Creates the file, or empties it when it exists, and writes bytes in one pass. The file gets read and
// write permission for everyone, less the process's file-creation mask. A file that cannot be created:
// "Unable to create file" with the quoted name; a write that stops part-way: "Stream write error", and
// the file keeps what was written.
void writeFileBytes(const std::string &path, const std::string &bytes);

// A file (not a folder) of that name exists.
bool fileExists(const std::string &path);

// Removes what stands at the path when it is not a folder: a file, or a symbolic link itself (even one that
// leads nowhere), never what a link leads to. Something that cannot be removed is left as it is.
void removeFileIfExists(const std::string &path);

// A file that could not be opened: "Unable to open file" with the quoted name, and why where the system said:
// it does not exist, it is a folder (error 0), it may not be read.
AppError openError(const std::string &path, int error);

} // namespace logcheck
