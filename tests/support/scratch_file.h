// ScratchFile: a temporary file to give a command as a descriptor, and to read back.
#pragma once

#include <cstdio>
#include <string>

namespace vorlune::test_support {

// A file holding `bytes`, or the bytes written to it, read back whole. Removed when closed.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes = "") : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::fclose(file_); }

  int fd() const { return fileno(file_); }
  std::string Contents() const {
    std::string bytes;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }

 private:
  std::FILE* file_;
};

}  // namespace vorlune::test_support
