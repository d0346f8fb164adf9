// Conversion between the library's CP932 text and the UTF-8 of X properties
// and input methods.
#include <iconv.h>

#include <cerrno>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// Converts with iconv; a byte that cannot be converted becomes '?'.
std::string convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return in;
  std::string out;
  char buf[256];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, size_t(dst - buf));
    if (r == size_t(-1) && errno != E2BIG) {
      out.push_back('?');  // invalid or incomplete sequence: skip one byte
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string cp932ToUtf8(const std::string& cp932) { return convert("UTF-8", "CP932", cp932); }

std::string utf8ToCp932(const std::string& utf8) { return convert("CP932", "UTF-8", utf8); }

}  // namespace plat::x11
