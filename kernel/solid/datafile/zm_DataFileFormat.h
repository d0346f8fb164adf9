#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// What the kernel data file's writer and reader share: the modes, the header,
// the section names and the little-endian coding of the binary form.
//
// The binary form is field by field, without padding: 32-bit integers, 64-bit
// IEEE doubles and (in palette files) 32-bit floats, all little-endian, so
// that a file means the same on every machine.
namespace zm_DataFile {

constexpr int textMode = 0;
constexpr int binaryMode = 1;
inline bool isMode(int mode) { return mode == textMode || mode == binaryMode; }

constexpr int32_t magic = 0x0556B00B;
constexpr int32_t version[3] = {2, 0, 0};
constexpr const char* textSignature = "$ZM_DATA_FILE$";

// Record sizes in the binary form.
constexpr long vertexBytes = 3 * 4 + 3 * 8;  // plus 8 with the draw size
constexpr long halfBytes = 4 * 4;
constexpr long edgeBytes = 4 * 4;  // plus 8 with the draw width
constexpr long loopBytes = 3 * 4;
constexpr long materialBytes = 14 * 4;

// The four kinds the file stores, in file order.
enum Kind { vertexKind = 0, halfKind = 1, edgeKind = 2, loopKind = 3 };
constexpr const char* dataNames[4] = {"vData", "hData", "eData", "lData"};
constexpr const char* adminNames[4] = {"vadmin", "hadmin", "eadmin", "ladmin"};
constexpr const char* recordTags[4] = {"v", "h", "e", "l"};

// Appends values to a byte buffer in file order.
class ByteSink {
 public:
  void putInt(int32_t value) { putRaw(value); }
  void putDouble(double value) { putRaw(value); }
  void putFloat(float value) { putRaw(value); }
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  void clear() { bytes_.clear(); }

 private:
  template <class T>
  void putRaw(T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (isBigEndian()) reverse(raw, sizeof(T));
    bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
  }
  static bool isBigEndian() {
    const uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0;
  }
  static void reverse(unsigned char* raw, std::size_t n) {
    for (std::size_t i = 0; i < n / 2; ++i) {
      const unsigned char t = raw[i];
      raw[i] = raw[n - 1 - i];
      raw[n - 1 - i] = t;
    }
  }
  friend class ByteSource;

  std::vector<unsigned char> bytes_;
};

// Takes values out of a record's bytes in file order; the caller has read
// exactly the record's size.
class ByteSource {
 public:
  explicit ByteSource(const unsigned char* bytes) : at_(bytes) {}
  int32_t getInt() { return getRaw<int32_t>(); }
  double getDouble() { return getRaw<double>(); }
  float getFloat() { return getRaw<float>(); }

 private:
  template <class T>
  T getRaw() {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, at_, sizeof(T));
    at_ += sizeof(T);
    if (ByteSink::isBigEndian()) ByteSink::reverse(raw, sizeof(T));
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

  const unsigned char* at_;
};

}  // namespace zm_DataFile
