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
