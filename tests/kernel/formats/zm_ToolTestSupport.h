#pragma once
// What the model format tests that check our files against independent
// tools share: whether a tool is there, running it, and the numbers of its
// reports (admesh's and assimp's counts and bounding boxes).

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zm_tooltest {

// True when the shell command check succeeds (e.g. "command -v admesh").
inline bool haveTool(const std::string& check) {
  return std::system((check + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's output, its error output included.
inline std::string run(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The numbers that follow the first occurrence of label in text on its
// line, at most count of them, passing over the punctuation around them
// ("=", ":", "(", ","); fewer when the line ends first, none when the label
// is missing.
inline std::vector<double> numbersAfter(const std::string& text, const std::string& label,
                                        int count = INT_MAX) {
  std::vector<double> values;
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return values;
  const char* next = text.c_str() + at + label.size();
  while (static_cast<int>(values.size()) < count) {
    next += std::strcspn(next, "-+.0123456789\n");
    if (*next == '\0' || *next == '\n') break;
    char* end = nullptr;
    values.push_back(std::strtod(next, &end));
    if (end == next) break;
    next = end;
  }
  return values;
}

// What `admesh -c` reports: the facet count and the bounding box; -1 and
// empty, with a failure, when its output is not as expected.
struct AdmeshCounts {
  int facets = -1;
  std::vector<double> min, max;
};
inline AdmeshCounts admeshInfo(const std::string& path) {
  const std::string report = run("admesh -c '" + path + "'");
  AdmeshCounts counts;
  const std::vector<double> facets = numbersAfter(report, "Number of facets", 1);
  std::vector<double> min, max;
  for (const char* axis : {"X", "Y", "Z"}) {
    const std::vector<double> range = numbersAfter(report, std::string("Min ") + axis, 2);
    if (range.size() != 2) break;
    min.push_back(range[0]);
    max.push_back(range[1]);
  }
  if (facets.size() != 1 || min.size() != 3) {
    ADD_FAILURE() << "unexpected admesh output:\n" << report;
    return counts;
  }
  counts.facets = static_cast<int>(facets[0]);
  counts.min = min;
  counts.max = max;
  return counts;
}

// What `assimp info` reports: faces, vertices and the bounding box; with
// raw, of the file as it stands (no post-processing, no vertex join). -1
// and empty, with a failure, when its output is not as expected.
struct AssimpCounts {
  int vertices = -1;
  int faces = -1;
  std::vector<double> min, max;
};
inline AssimpCounts assimpInfo(const std::string& path, bool raw = true) {
  const std::string text = run("assimp info '" + path + "'" + (raw ? " -r" : ""));
  AssimpCounts counts;
  const std::vector<double> vertices = numbersAfter(text, "Vertices:", 1);
  const std::vector<double> faces = numbersAfter(text, "Faces:", 1);
  const std::vector<double> min = numbersAfter(text, "Minimum point", 3);
  const std::vector<double> max = numbersAfter(text, "Maximum point", 3);
  if (vertices.size() != 1 || faces.size() != 1 || min.size() != 3 || max.size() != 3) {
    ADD_FAILURE() << "unexpected assimp output:\n" << text;
    return counts;
  }
  counts.vertices = static_cast<int>(vertices[0]);
  counts.faces = static_cast<int>(faces[0]);
  counts.min = min;
  counts.max = max;
  return counts;
}

}  // namespace zm_tooltest
