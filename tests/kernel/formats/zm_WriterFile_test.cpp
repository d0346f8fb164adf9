// Every model writer saves through zm_WriterFile: a save that fails part way
// (the disk fills: a file size limit in a child process) answers false and
// leaves the file it was to replace as it was, with nothing beside it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/formats/zm_WriterTestSupport.h"
#include "support/failing_save.h"

using namespace zm_writertest;

TEST(zm_WriterFile, AFailedSaveKeepsTheFileItWasToReplace) {
  struct Writer {
    const char* name;
    std::function<bool(zm_Solid&, const std::string&)> write;
  };
  const Writer writers[] = {
      {"STL", [](zm_Solid& s, const std::string& n) { return s.writeSTLFile(n); }},
      {"DXF", [](zm_Solid& s, const std::string& n) { return s.writeDXFFile(n, false); }},
      {"VRML", [](zm_Solid& s, const std::string& n) { return s.writeVRMLFile(n, nullptr, false); }},
  };
  char pattern[] = "/tmp/quintel_writer_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string name = folder + "/model";
  zm_Solid small;
  build(&small, tetrahedronPoints(), tetrahedronFaces());
  zm_Solid big;
  build(&big, cubePoints(), cubeFaces());
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    ASSERT_TRUE(writer.write(small, name));
    const std::string good = testsupport::fileBytes(name);
    const auto limit = static_cast<rlim_t>(good.size() / 2);
    EXPECT_EQ(testsupport::saveWithFileSizeLimit(limit, [&] { return writer.write(big, name); }),
              testsupport::SaveAnswer::refused);
    EXPECT_EQ(testsupport::fileBytes(name), good);
    EXPECT_EQ(testsupport::folderEntries(folder), std::vector<std::string>{"model"});
    ASSERT_TRUE(writer.write(big, name));  // with room, the file is replaced
    EXPECT_NE(testsupport::fileBytes(name), good);
  }
  std::remove(name.c_str());
  rmdir(folder.c_str());
}
