#pragma once

#include <cstdint>
#include <string>

// One report of the kernel error log. A record with the header flag prints
// its class, method and code before the message; a message-only record (the
// lines of the kernel's print operations) prints the message alone.
class zm_ErrorRecord {
 public:
  zm_ErrorRecord() = default;

  // All four fields; the record gets a header.
  void set(const std::string& className, const std::string& methodName, int32_t code,
           const std::string& message);
  // Class, method and code with an empty message; the record gets a header.
  void set(const std::string& className, const std::string& methodName, int32_t code);
  // The message alone; the record loses its header.
  void setMessageOnly(const std::string& message);

  // Single fields; the header flag stays as it is.
  void setClassName(const std::string& className) { className_ = className; }
  void setMethodName(const std::string& methodName) { methodName_ = methodName; }
  void setCode(int32_t code) { code_ = code; }
  void setMessage(const std::string& message) { message_ = message; }
  const std::string& getClassName() const { return className_; }
  const std::string& getMethodName() const { return methodName_; }
  int32_t getCode() const { return code_; }
  const std::string& getMessage() const { return message_; }
  bool hasHeader() const { return header_; }

  // "class::method -- ErrorCode n\n" followed by the message, or the message
  // alone for a message-only record.
  std::string text() const;

 private:
  std::string className_;
  std::string methodName_;
  int32_t code_ = -1;
  std::string message_;
  bool header_ = true;
};
