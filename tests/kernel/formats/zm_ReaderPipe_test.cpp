// Every reader of a named file reads a pipe or FIFO (a shell's "cat a |
// reader /dev/stdin") exactly as it reads the file: it opens the name once,
// and a reader that looks at the file twice does so without rewinding the
// pipe. The fuzz seeds serve as the sample files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/formats/3dc/zm_3DCParser.h"
#include "kernel/solid/datafile/zm_FileInput.h"
#include "kernel/formats/dxf/zm_DXFParser.h"
#include "kernel/formats/hrc/zm_HRCParser.h"
#include "kernel/formats/mqo/zm_MQOParser.h"
#include "kernel/formats/smf/zm_SMFParser.h"
#include "kernel/formats/stl/zm_STLParser.h"
#include "kernel/formats/vrml/zm_VRMLParser.h"
#include "kernel/formats/zm_ReaderTestSupport.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/solid/zm_DataBase.h"

namespace {

using zm_readertest::RecordingShape;
using zm_readertest::readBytes;

const std::string corpus = QUINTEL_FUZZ_CORPUS;

// A FIFO whose writer opens it once and writes the bytes. A reader that
// opens the name a second time would wait for a writer for ever: after a
// long wait the FIFO is opened for writing once more and closed at once, so
// that such a reader meets an empty stream and the test fails instead of
// hanging.
// With endless set, the bytes are written over and over (up to cap bytes)
// until the reader has its answer, and *written tells how many the FIFO took
// (what the reader read, and at most a pipe's buffer more); the writer then
// never waits on a full FIFO, which the name's last opener might not read.
std::string throughFifo(const std::string& bytes,
                        const std::function<std::string(const std::string&)>& read,
                        bool endless = false, long long* written = nullptr,
                        long long cap = 64LL << 20) {
  const std::string path = testing::TempDir() + "reader_fifo_" + std::to_string(getpid());
  unlink(path.c_str());
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::atomic<bool> answered{false};
  std::thread writer([&] {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader that stops early gives EPIPE
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd >= 0 && endless) fcntl(fd, F_SETFL, O_NONBLOCK);
    long long total = 0;
    do {
      std::size_t done = 0;
      while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN && !answered) {
          pollfd room = {fd, POLLOUT, 0};
          poll(&room, 1, 10);
          continue;
        }
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      total += static_cast<long long>(done);
      if (done < bytes.size()) break;
    } while (endless && total < cap);
    if (written) *written = total;
    if (fd >= 0) close(fd);
  });
  auto result = std::async(std::launch::async, read, path);
  // A reader blocked on the FIFO spends no processor time, so only the wall
  // clock tells it: two minutes, for samples read in milliseconds, a bound
  // no busy machine stretches a read to but a reader that waits reaches.
  while (result.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader waits on the FIFO";
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  answered = true;
  // A reader that never opened the name leaves the writer waiting for one.
  const int unblock = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (unblock >= 0) close(unblock);
  unlink(path.c_str());
  return result.get();
}

std::string describe(bool read, const RecordingShape& shape) {
  std::ostringstream text;
  text.precision(17);
  text << read << " " << shape.positions.size() << " " << shape.faces.size() << ":";
  for (const zm_Vector& p : shape.positions) text << " " << p.x << "," << p.y << "," << p.z;
  for (const auto& face : shape.faces) {
    text << " |";
    for (int id : face) text << " " << id;
  }
  return text.str();
}

template <typename Parser>
std::string readModel(const std::string& path, const std::function<bool(Parser&, const std::string&)>& read) {
  RecordingShape shape;
  Parser parser;
  parser.setTarget(&shape);
  const bool ok = read(parser, path);
  return describe(ok, shape);
}

std::string describeImage(bool read, const zm_Image& image) {
  std::ostringstream text;
  text << read << " " << image.getWidth() << "x" << image.getHeight();
  if (!image.isEmpty()) {
    unsigned long long sum = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
      for (int x = 0; x < image.getWidth(); ++x) sum = sum * 31 + image.getR(x, y) + image.getA(x, y);
    }
    text << " " << sum;
  }
  return text.str();
}

struct Case {
  std::string file;  // below the corpus folder
  std::size_t skip;  // leading bytes that are the fuzz target's, not the file's
  std::function<std::string(const std::string&)> read;
};

std::vector<Case> cases() {
  return {
      {"stl_reader/two_triangles.stl", 0,
       [](const std::string& p) {
         return readModel<zm_STLParser>(p, [](zm_STLParser& r, const std::string& n) { return r.readFile(n, true); });
       }},
      {"dxf_reader/two_triangles.dxf", 0,
       [](const std::string& p) {
         return readModel<zm_DXFParser>(p, [](zm_DXFParser& r, const std::string& n) { return r.readFile(n, true); });
       }},
      {"3dc_reader/two_objects.3dc", 0,
       [](const std::string& p) {
         return readModel<zm_3DCParser>(p, [](zm_3DCParser& r, const std::string& n) { return r.readFile(n, true); });
       }},
      {"smf_reader/cube.smf", 0,
       [](const std::string& p) {
         return readModel<zm_SMFParser>(p, [](zm_SMFParser& r, const std::string& n) { return r.readFile(n); });
       }},
      {"hrc_reader/cube.hrc", 0,
       [](const std::string& p) {
         return readModel<zm_HRCParser>(p, [](zm_HRCParser& r, const std::string& n) { return r.readFile(n); });
       }},
      {"vrml_reader/two_shapes.wrl", 0,
       [](const std::string& p) {
         return readModel<zm_VRMLParser>(p, [](zm_VRMLParser& r, const std::string& n) { return r.readFile(n, true, true); });
       }},
      {"mqo_reader/cube_split.mqo", 1,
       [](const std::string& p) {
         return readModel<zm_MQOParser>(p, [](zm_MQOParser& r, const std::string& n) { return r.readFile(n, "obj1", -1, true); });
       }},
      {"x_reader/two_meshes.x", 0,
       [](const std::string& p) {
         zm_IndexFaceSet set;
         const bool ok = set.loadD3DX(p, "", -1, true);
         return std::to_string(ok) + " " + std::to_string(set.getVertexSize()) + " " +
                std::to_string(set.getFaceSize());
       }},
      {"data_file_reader/text_plain_by_name", 1,
       [](const std::string& p) {
         zm_DataBase store;
         zm_FileInput input;
         input.setDataBase(&store);
         const bool ok = input.readFile(p);
         return std::to_string(ok) + " " + std::to_string(store.vertexCount()) + " " +
                std::to_string(store.halfCount()) + " " + std::to_string(store.loopCount());
       }},
      {"image_bmp/pal8.bmp", 0,
       [](const std::string& p) {
         zm_Image image;
         return describeImage(image.loadBmpFile(p) == ZM_IMAGE_FILE_OK, image);
       }},
      {"image_png/adam7.png", 0,
       [](const std::string& p) {
         zm_Image image;
         return describeImage(image.loadPngFile(p) == ZM_IMAGE_FILE_OK, image);
       }},
      {"image_jpeg/progressive.jpg", 0,
       [](const std::string& p) {
         zm_Image image;
         return describeImage(image.loadJpegFile(p), image);
       }},
  };
}

}  // namespace

TEST(ReaderPipes, EveryReaderReadsAFifoAsItReadsTheFile) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    const std::string bytes = readBytes(corpus + c.file).substr(c.skip);
    const zm_readertest::TextFile file(bytes);
    const std::string fromFile = c.read(file.path());
    ASSERT_EQ(fromFile.substr(0, 2), "1 ") << "the sample must read: " << fromFile;
    EXPECT_EQ(throughFifo(bytes, c.read), fromFile);
  }
}

// A pipe handed over as /dev/fd/N, as a shell's /dev/stdin is.
TEST(ReaderPipes, APipeByItsDescriptorName) {
  const std::string path = corpus + "dxf_reader/two_triangles.dxf";
  const Case dxf = cases()[1];
  const std::string fromFile = dxf.read(path);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = readBytes(path);
  std::thread writer([&] {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(ends[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(ends[1]);
  });
  const std::string fromPipe = dxf.read("/dev/fd/" + std::to_string(ends[0]));
  writer.join();
  close(ends[0]);
  EXPECT_EQ(fromPipe, fromFile);
}

// /dev/zero, or a writer that never stops, handed to a reader that copies
// its input first: the first bytes show it can be no file of the format
// (no text holds NUL bytes, and no image or data file begins with them), so
// the reader refuses it having taken little more than a pipe's buffer.
TEST(ReaderPipes, AnEndlessStreamOfZerosIsRefusedAtItsFirstBytes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    long long written = 0;
    const std::string result = throughFifo(std::string(1 << 16, '\0'), c.read, true, &written);
    EXPECT_EQ(result.substr(0, 2), "0 ") << result;
    EXPECT_LT(written, 1LL << 20);
  }
}

// A .x stream that never ends (blocks opened and closed on one line, which
// cost the reader nothing) is refused at the bound every reader keeps for
// pipes, having taken no more than the bound and a pipe's buffer, where it
// used to be read as it came for as long as it came.
TEST(ReaderPipes, AnEndlessXStreamIsRefusedAtTheBound) {
  std::string block = "xof 0302txt 0032\n";
  while (block.size() < (1u << 16)) block += "Frame a { }\n";
  const Case x = cases()[7];
  ASSERT_EQ(x.file.rfind("x_reader/", 0), 0u);
  long long written = 0;
  const long long bound = 256LL << 20;
  const std::string result = throughFifo(block, x.read, true, &written, bound + (64LL << 20));
  EXPECT_EQ(result.substr(0, 2), "0 ") << result;
  EXPECT_LE(written, bound + (1LL << 20));
}
