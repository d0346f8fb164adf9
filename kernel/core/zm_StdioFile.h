#pragma once

#include <cstdio>
#include <memory>
#include <string>

// A standard I/O file that closes itself on every path out of its scope.
// Release it and close it by hand where the result of the close matters
// (a written file whose last bytes are flushed by fclose).
struct zm_StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using zm_StdioFile = std::unique_ptr<std::FILE, zm_StdioFileCloser>;

inline zm_StdioFile zm_OpenStdioFile(const std::string& name, const char* mode) {
  return zm_StdioFile(std::fopen(name.c_str(), mode));
}

// Opens a file for reading ("r" or "rb") as a stream that can be rewound.
// A pipe, FIFO or device cannot go back, so it is read whole at once into an
// unnamed temporary file, which the stream then reads from its start. Null
// when the file cannot be opened or not be read whole. The name is opened
// once only: a FIFO's writer is met exactly once.
zm_StdioFile zm_OpenRewindableFile(const std::string& name, const char* mode);

// Back to the start of the stream; false when the stream cannot go back, so
// that a reader fails instead of reading on from where it stood.
bool zm_RewindStdioFile(std::FILE* file);
