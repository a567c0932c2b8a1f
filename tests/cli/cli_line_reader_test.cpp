/*
 * Reads known bytes through LineReader over real file descriptors and compares the lines it hands
 * back with literal lists. Most tests put their input in a temporary file and collect the lines
 * through one helper, which calls Next until it reports neither a line nor an overlong one. The
 * same inputs are read with block sizes from one byte to 64 KiB, so that line ends and the length
 * cap fall at different places in a block. A directory's descriptor supplies the read that fails.
 */
#include "cli/line_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorlune::cli {
namespace {

// Closes the descriptor along with the stream, so a number taken with fileno is good only while
// the owning pointer lives.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A temporary file holding `bytes`, positioned at its start.
std::unique_ptr<std::FILE, FileCloser> FileWith(const std::string& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  // The reader works on the descriptor and bypasses stdio, so the bytes must leave the stdio
  // buffer and the file offset must be back at 0 before it starts.
  std::fflush(file.get());
  std::rewind(file.get());
  return file;
}

// 1 GiB, far above the longest line here (200000 bytes), so the cap plays no part unless a test
// passes its own.
constexpr std::size_t kNoCap = std::size_t{1} << 30;

// The lines read; a line beyond the cap shows as "<too long>".
std::vector<std::string> ReadAll(int fd, std::size_t block_size, int* reads = nullptr,
                                 std::size_t max_line_length = kNoCap) {
  LineReader reader(fd, block_size, max_line_length, [reads] {
    if (reads != nullptr) ++*reads;
  });
  std::vector<std::string> lines;
  std::string_view line;
  for (;;) {
    const LineReader::Status status = reader.Next(line);
    if (status == LineReader::Status::kLine) {
      // Copied at once, so the result does not depend on how long the view stays valid after the
      // next call.
      lines.emplace_back(line);
    } else if (status == LineReader::Status::kTooLong) {
      lines.emplace_back("<too long>");
    } else {
      return lines;
    }
  }
}

TEST(LineReader, SplitsAtLineEndsWhateverTheBlockSize) {
  const std::string long_line(200000, '7');
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"5", {"5"}},
      {"5\n", {"5"}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"\r\n", {""}},
      {"1\r\n2\n3", {"1", "2", "3"}},
      {"1\n\n2\r\n\r\n", {"1", "", "2", ""}},
      // Only "\r\n" and "\n" end a line: other carriage returns belong to the line.
      {"a\rb\n", {"a\rb"}},
      {"\r\r\n", {"\r"}},
      {"5\r", {"5\r"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
      {"1\n" + long_line + "\n2", {"1", long_line, "2"}},
  };
  for (const Case& c : cases) {
    // With blocks of one byte, "\r\n" is split between two reads; with 65536, the line of 200000
    // bytes still spans several blocks.
    for (std::size_t block_size : {1u, 2u, 3u, 7u, 65536u}) {
      SCOPED_TRACE(c.input.substr(0, 20) + " in blocks of " + std::to_string(block_size));
      // A fresh file for each block size, since reading moves the offset to the end.
      const auto file = FileWith(c.input);
      EXPECT_EQ(ReadAll(fileno(file.get()), block_size), c.lines);
    }
  }
}

TEST(LineReader, SkipsLinesBeyondTheCapWhateverTheBlockSize) {
  const std::string too_long = "<too long>";
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  // A cap of 4 bytes, the line ending not counted.
  const Case cases[] = {
      {"1234\n12345\n5", {"1234", too_long, "5"}},
      {"1234\r\n12345\r\n5\r\n", {"1234", too_long, "5"}},
      {"1234\r\r\n", {too_long}},
      {"12345", {too_long}},
      {"1234", {"1234"}},
      {std::string(100000, '9') + "\n\n7", {too_long, "", "7"}},
      {"a\n" + std::string(100000, '9'), {"a", too_long}},
  };
  // In "1234\r\r\n" only the last "\r" belongs to the line ending, which leaves five bytes, one
  // over the cap. A skipped line still yields one entry, so the lines after it keep their places.
  for (const Case& c : cases) {
    for (std::size_t block_size : {1u, 2u, 3u, 7u, 65536u}) {
      SCOPED_TRACE(c.input.substr(0, 20) + " in blocks of " + std::to_string(block_size));
      const auto file = FileWith(c.input);
      EXPECT_EQ(ReadAll(fileno(file.get()), block_size, nullptr, 4), c.lines);
    }
  }
}

TEST(LineReader, RunsTheHookBeforeEveryRead) {
  const auto file = FileWith("1\n2\n3\n");
  int reads = 0;
  ReadAll(fileno(file.get()), 2, &reads);
  // Blocks of two bytes: three blocks of data, then the read that finds the end.
  EXPECT_EQ(reads, 4);
}

TEST(LineReader, ReportsAFailedRead) {
  // A directory opens for reading, but read on it fails with EISDIR, which gives a dependable
  // error without a broken device.
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  LineReader reader(directory, 16, kNoCap);
  std::string_view line;
  EXPECT_EQ(reader.Next(line), LineReader::Status::kError);
  EXPECT_EQ(reader.error(), EISDIR);
  ::close(directory);
}

}  // namespace
}  // namespace vorlune::cli
