// The number conversions and the raw binary routines of zm_FileParserBase.

#include "kernel/formats/zm_FileParserBase.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fast_float/fast_float.h>

#include "kernel/core/zm_FVector.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

// The white space that the C library's number readers skip.
std::size_t skipSpace(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::strchr(" \t\n\v\f\r", text[at]) && text[at] != '\0') ++at;
  return at;
}

const char* skipDigits(const char* at, const char* last) {
  while (at < last && isDigit(*at)) ++at;
  return at;
}

// The end of the decimal number that starts at begin (sign, digits, point,
// exponent), or begin when no number starts there. Hexadecimal, "inf" and
// "nan" are not numbers of any file format read here.
const char* scanDecimal(const char* begin, const char* last) {
  const char* at = begin;
  if (at < last && isSign(*at)) ++at;
  const char* intEnd = skipDigits(at, last);
  const char* end = intEnd;
  std::size_t digits = static_cast<std::size_t>(intEnd - at);
  if (end < last && *end == '.') {
    const char* fracEnd = skipDigits(end + 1, last);
    digits += static_cast<std::size_t>(fracEnd - (end + 1));
    end = fracEnd;
  }
  if (digits == 0) return begin;
  if (end < last && (*end == 'e' || *end == 'E')) {
    const char* exp = end + 1;
    if (exp < last && isSign(*exp)) ++exp;
    const char* expEnd = skipDigits(exp, last);
    if (expEnd > exp) end = expEnd;
  }
  return end;
}

// The "C" locale, so that a decimal point is always ".", whatever locale
// the program runs in.
locale_t classicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

template <typename T>
T* reverseBytes(T* value) {
  if (!value) return value;
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  std::memcpy(value, bytes, sizeof(T));
  return value;
}

template <typename T>
bool readRaw(T* values, int count, std::FILE* stream) {
  if (!values || !stream || count < 0) return false;
  const auto wanted = static_cast<std::size_t>(count);
  return std::fread(values, sizeof(T), wanted, stream) == wanted;
}

template <typename T>
bool writeRaw(const T* values, int count, std::FILE* stream) {
  if (!values || !stream || count < 0) return false;
  const auto wanted = static_cast<std::size_t>(count);
  return std::fwrite(values, sizeof(T), wanted, stream) == wanted;
}

}  // namespace

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "binary files hold 4- and 8-byte reals");

zm_NumberStatus zm_FileParserBase::parseInt(const std::string& text, int* value) {
  std::size_t begin = skipSpace(text);
  // from_chars takes "-" but not "+".
  if (begin < text.size() && text[begin] == '+') ++begin;
  const char* first = text.data() + begin;
  int result = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), result);
  if (error == std::errc::invalid_argument || end == first) return ZM_NUMBER_NONE;
  if (error == std::errc::result_out_of_range) return ZM_NUMBER_OUT_OF_RANGE;
  if (begin > 0 && text[begin - 1] == '+' && first[0] == '-') return ZM_NUMBER_NONE;  // "+-1"
  if (value) *value = result;
  return ZM_NUMBER_OK;
}

zm_NumberStatus zm_FileParserBase::parseDouble(const std::string& text, double* value) {
  const std::size_t begin = skipSpace(text);
  return parseDouble(text.data() + begin, text.data() + text.size(), value);
}

zm_NumberStatus zm_FileParserBase::parseDouble(const char* first, const char* last,
                                               double* value) {
  const char* end = first;
  return scanDouble(first, last, value, &end);
}

zm_NumberStatus zm_FileParserBase::parseNumberWord(const char* first, const char* last,
                                                   double* value) {
  const char* end = first;
  double result = 0.0;
  const zm_NumberStatus status = scanDouble(first, last, &result, &end);
  if (status == ZM_NUMBER_NONE || end != last) return ZM_NUMBER_NONE;
  if (status == ZM_NUMBER_OK && value) *value = result;
  return status;
}

// fast_float reads the digits exactly (correctly rounded, as from_chars and
// strtod) and without any locale, several times faster than the standard
// library. It gives an infinity for a number too large, which is taken as
// the range error it is; then, as when from_chars reports a range error, the
// C library tells overflow, which is refused, from underflow to zero or a
// tiny value, which stands.
zm_NumberStatus zm_FileParserBase::scanDouble(const char* first, const char* last, double* value,
                                              const char** end) {
  const char* digits = first < last && *first == '+' ? first + 1 : first;  // from_chars takes no "+"
  if (digits > first && digits < last && *digits == '-') return ZM_NUMBER_NONE;  // "+-1"
  const char* mantissa = digits < last && *digits == '-' ? digits + 1 : digits;
  // A number starts with a digit or a point after its sign: this keeps out
  // what from_chars also reads ("inf", "nan", a second sign), so that a
  // successful read ends where the grammar above ends.
  if (mantissa == last || !(isDigit(*mantissa) || *mantissa == '.')) return ZM_NUMBER_NONE;
  double result = 0.0;
  const fast_float::from_chars_result fast = fast_float::from_chars(digits, last, result);
  if (fast.ec == std::errc() && std::isfinite(result)) {
    if (value) *value = result;
    *end = fast.ptr;
    return ZM_NUMBER_OK;
  }
  const char* const numberEnd = scanDecimal(first, last);
  if (numberEnd == first) return ZM_NUMBER_NONE;
  const std::from_chars_result read = std::from_chars(digits, numberEnd, result);
  if (read.ec == std::errc::result_out_of_range) {
    const locale_t locale = classicLocale();
    if (!locale) return ZM_NUMBER_NONE;
    result = strtod_l(std::string(first, numberEnd).c_str(), nullptr, locale);
  } else if (read.ec != std::errc() || read.ptr != numberEnd) {
    return ZM_NUMBER_NONE;
  }
  *end = numberEnd;
  if (!std::isfinite(result)) return ZM_NUMBER_OUT_OF_RANGE;
  if (value) *value = result;
  return ZM_NUMBER_OK;
}

zm_NumberStatus zm_FileParserBase::parseFloat(const std::string& text, float* value) {
  double result = 0.0;
  const zm_NumberStatus status = parseDouble(text, &result);
  if (status != ZM_NUMBER_OK) return status;
  if (!zm_FitsFloat(result)) return ZM_NUMBER_OUT_OF_RANGE;
  if (value) *value = static_cast<float>(result);
  return ZM_NUMBER_OK;
}

int zm_FileParserBase::toInt(const std::string& text) {
  int value = 0;
  return parseInt(text, &value) == ZM_NUMBER_OK ? value : 0;
}

float zm_FileParserBase::toFloat(const std::string& text) {
  float value = 0.0f;
  return parseFloat(text, &value) == ZM_NUMBER_OK ? value : 0.0f;
}

double zm_FileParserBase::toDouble(const std::string& text) {
  double value = 0.0;
  return parseDouble(text, &value) == ZM_NUMBER_OK ? value : 0.0;
}

int32_t* zm_FileParserBase::swapInt(int32_t* value) { return reverseBytes(value); }
float* zm_FileParserBase::swapFloat(float* value) { return reverseBytes(value); }
double* zm_FileParserBase::swapDouble(double* value) { return reverseBytes(value); }

bool zm_FileParserBase::readInts(int32_t* values, int count, std::FILE* stream) {
  return readRaw(values, count, stream);
}

bool zm_FileParserBase::readFloats(float* values, int count, std::FILE* stream) {
  return readRaw(values, count, stream);
}

bool zm_FileParserBase::readDoubles(double* values, int count, std::FILE* stream) {
  return readRaw(values, count, stream);
}

bool zm_FileParserBase::writeInts(const int32_t* values, int count, std::FILE* stream) {
  return writeRaw(values, count, stream);
}

bool zm_FileParserBase::writeFloats(const float* values, int count, std::FILE* stream) {
  return writeRaw(values, count, stream);
}

bool zm_FileParserBase::writeDoubles(const double* values, int count, std::FILE* stream) {
  return writeRaw(values, count, stream);
}
