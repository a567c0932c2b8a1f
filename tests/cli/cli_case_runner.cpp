/*
 * Runs a program to its end with chosen standard streams and collects its output, error text, exit
 * status and peak memory. RunChild opens the descriptors, forks, closes its copies of the child's
 * ends, then feeds and drains the pipes in one loop before reaping the child. A pipe end of -1
 * means closed, and the loop stops once its three ends are all -1.
 */
#include "cli_case_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace vorlune::test_support {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe MakePipe() {
  int ends[2];
  // Close-on-exec keeps the program from inheriting the write end of its own input, which would
  // hide end of file from it. The copies dup2 makes lose the flag and survive.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {ends[0], ends[1]};
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

[[noreturn]] void ExecChild(const std::string& program, const std::vector<std::string>& args,
                            int input_fd, int output_fd, int error_fd) {
  // The child must meet SIGPIPE as an ordinary program would; the runner ignores it.
  std::signal(SIGPIPE, SIG_DFL);
  // A failure here shows up as exit status 126, a failed execv as 127. _exit skips the exit
  // handlers and stdio buffers copied from the runner by fork.
  if (::dup2(input_fd, 0) < 0 || ::dup2(output_fd, 1) < 0 || ::dup2(error_fd, 2) < 0) {
    ::_exit(126);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input, const std::string& input_path,
                  OutputTarget output_target) {
  // A child that stops reading early must not kill the runner with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);

  Pipe input_pipe;
  int input_fd = -1;
  if (input_path.empty()) {
    input_pipe = MakePipe();
    input_fd = input_pipe.read_end;
  } else {
    input_fd = ::open(input_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) throw std::runtime_error("cannot open " + input_path);
  }
  Pipe output_pipe;
  int output_fd = -1;
  if (output_target == OutputTarget::kFullDevice) {
    output_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (output_fd < 0) throw std::runtime_error("cannot open /dev/full");
  } else {
    output_pipe = MakePipe();
    output_fd = output_pipe.write_end;
    if (output_target == OutputTarget::kClosedPipe) CloseIfOpen(output_pipe.read_end);
  }
  Pipe error_pipe = MakePipe();

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) ExecChild(program, args, input_fd, output_fd, error_pipe.write_end);

  // The runner must drop its copies of the child's ends: while it held a write end, reading that
  // pipe would never reach end of file and the loop below would not finish.
  if (input_path.empty()) {
    CloseIfOpen(input_pipe.read_end);
  } else {
    ::close(input_fd);
  }
  if (output_target == OutputTarget::kFullDevice) {
    ::close(output_fd);
  } else {
    CloseIfOpen(output_pipe.write_end);
  }
  CloseIfOpen(error_pipe.write_end);

  ChildRun run;
  std::size_t input_written = 0;
  if (input_path.empty() && input.empty()) CloseIfOpen(input_pipe.write_end);
  // A blocking write of the whole input would wait for the child, which may itself wait for
  // its output to be read.
  if (input_pipe.write_end >= 0) ::fcntl(input_pipe.write_end, F_SETFL, O_NONBLOCK);
  // Writing and reading in one poll loop: a child that answers before it has read all of its
  // input would otherwise deadlock with the runner.
  while (input_pipe.write_end >= 0 || output_pipe.read_end >= 0 || error_pipe.read_end >= 0) {
    // poll skips negative descriptors and sets their revents to 0, so closed ends can stay in the
    // array.
    pollfd fds[3] = {{input_pipe.write_end, POLLOUT, 0},
                     {output_pipe.read_end, POLLIN, 0},
                     {error_pipe.read_end, POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (fds[0].revents != 0) {
      const ssize_t written =
          ::write(input_pipe.write_end, input.data() + input_written, input.size() - input_written);
      // A write may take only part: of 100000 bytes, 65536 may fit, and the other 34464 wait for a
      // later round. EAGAIN and EINTR also just retry; other errors, such as EPIPE from a child
      // that stopped reading, end the input.
      if (written > 0) input_written += static_cast<std::size_t>(written);
      const bool stopped = written < 0 && errno != EAGAIN && errno != EINTR;
      if (stopped || input_written == input.size()) CloseIfOpen(input_pipe.write_end);
    }
    std::string* sinks[3] = {nullptr, &run.output, &run.errors};
    int* ends[3] = {nullptr, &output_pipe.read_end, &error_pipe.read_end};
    for (int i = 1; i < 3; ++i) {
      // A hangup may arrive without POLLIN, so any event leads to a read, which hands over the
      // remaining bytes before it returns 0.
      if (fds[i].revents == 0) continue;
      char block[65536];
      const ssize_t got = ::read(*ends[i], block, sizeof block);
      if (got > 0) {
        sinks[i]->append(block, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        CloseIfOpen(*ends[i]);
      }
    }
  }

  int wait_status = 0;
  rusage usage{};
  // wait4 gives the usage of this child, where getrusage would mix in children reaped earlier.
  while (::wait4(child, &wait_status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  run.peak_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    // A child ended by SIGPIPE, signal 13, reports 141.
    run.status = 128 + WTERMSIG(wait_status);
  }
  return run;
}

}  // namespace vorlune::test_support
