#pragma once

#include <string>
#include <utility>

// What the Metasequoia reader keeps about one chunk of a document: the first
// word of its head and its argument (quotes removed). Each node of the
// reader's chunk tree owns one.
class zm_MQOChunkRecord {
 public:
  zm_MQOChunkRecord(std::string name, std::string argument)
      : name(std::move(name)), argument(std::move(argument)) {}

  const std::string& getName() const { return name; }
  const std::string& getArgument() const { return argument; }

 private:
  std::string name;
  std::string argument;
};
