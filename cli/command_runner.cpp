#include "command_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "chunk_pipeline.h"
#include "command_line.h"
#include "help_text.h"
#include "line_conversion.h"
#include "line_reader.h"
#include "output_channel.h"

namespace vorlune::cli {
namespace detail {
namespace {

// Large enough that a write(2) or read(2) costs little per line, small enough to stay in cache.
constexpr std::size_t kBlockSize = 256 * 1024;

// Option words longer than this make output lines long enough that chunks of lines would hold
// much more memory than one output block: such runs stay on one thread.
constexpr std::size_t kParallelWordBytes = 64;

void WriteDiagnostic(OutputChannel& errors, std::string_view what, int error_number) {
  errors.Append("vorlune: ");
  errors.Append(what);
  if (error_number != 0) {
    errors.Append(": ");
    errors.Append(std::strerror(error_number));
  }
  errors.Append('\n');
  errors.Flush();
}

// A reader that went away (`vorlune | head -1`) is no error to report: the run stops as
// programs stop on a closed pipe. Every other failed write is reported.
int OutputFailureStatus(const OutputChannel& output, OutputChannel& errors) {
  if (output.error() == EPIPE) return kExitBrokenPipe;
  WriteDiagnostic(errors, "error writing standard output", output.error());
  return kExitFailure;
}

// Converts the inputs in order and writes each result, reusing every buffer.
template <class Converter>
class ConversionLoop {
 public:
  ConversionLoop(const Invocation& invocation, const StandardStreams& streams,
                 OutputChannel& output, OutputChannel& errors)
      : invocation_(invocation),
        streams_(streams),
        output_(output),
        errors_(errors),
        input_kind_(invocation.numbers.empty() ? "line" : "argument"),
        lines_(invocation, input_kind_, output.pending(), errors.pending()),
        // A person at a terminal wants each answer as soon as it is ready.
        flush_every_line_(::isatty(streams.output) == 1) {
    if (!flush_every_line_) output_.WriteInBackground();
  }

  int Run() {
    bool input_failed = false;
    if (invocation_.numbers.empty()) {
      const std::size_t workers = ParallelWorkers();
      input_failed = !(workers > 0 ? RunInParallel(workers) : RunStandardInput());
    } else {
      for (std::string_view number : invocation_.numbers) {
        if (!Convert(number)) break;
      }
    }
    if (!FlushBoth(/*last=*/true)) return ReportOutputFailure();
    if (input_failed) {
      WriteDiagnostic(errors_, "error reading standard input", read_error_);
      return kExitFailure;
    }
    return lines_.any_trouble() || workers_trouble_ ? kExitConversionTrouble : kExitSuccess;
  }

 private:
  // A converter of a worker thread, with the blocks it writes a chunk's results into.
  struct Worker {
    Worker(const Invocation& invocation, std::string_view input_kind)
        : lines(invocation, input_kind, output, errors) {}
    ByteBlock output;
    ByteBlock errors;
    LineConverter<Converter> lines;
  };

  // Converts every line on this thread; false when reading failed.
  bool RunStandardInput() {
    LineReader reader(streams_.input, kBlockSize, invocation_.max_line_length,
                      [this] { FlushBoth(); });
    return ConvertLines(reader, nullptr);
  }

  // Converts every line, in order, the short ones on the workers of `pipeline` when there is
  // one; false when reading failed (after the lines read before the failure).
  bool ConvertLines(LineReader& reader, ChunkPipeline* pipeline) {
    const ChunkPipeline::Emit emit = [this](LineChunk& chunk) { EmitChunk(chunk); };
    // The chunk being filled changes only when one is handed over.
    LineChunk* chunk = pipeline != nullptr ? &pipeline->filling() : nullptr;
    std::string_view line;
    for (;;) {
      const LineReader::Status status = reader.Next(line);
      if (chunk != nullptr && status == LineReader::Status::kLine &&
          line.size() <= LineChunk::kMaxLineBytes) {
        if (chunk->empty()) chunk->first_line = input_count_ + 1;
        chunk->Add(line);
        ++input_count_;
        if (chunk->full()) {
          pipeline->Submit(emit);
          if (output_.failed()) return true;
          chunk = &pipeline->filling();
        }
        continue;
      }
      if (pipeline != nullptr) Settle(*pipeline, emit);
      switch (status) {
        case LineReader::Status::kLine:
          if (!Convert(line)) return true;
          break;
        case LineReader::Status::kTooLong:
          if (!Skip(TooLongReason())) return true;
          break;
        case LineReader::Status::kNoRoom:
          if (!Skip(kNoRoomReason)) return true;
          break;
        case LineReader::Status::kEnd:
          return true;
        case LineReader::Status::kError:
          read_error_ = reader.error();
          return false;
      }
    }
  }

  // The worker threads for standard input, or 0 to convert it on this thread. A regular file
  // is shared out: nobody waits for an answer before writing the next line, as a peer on a
  // pipe may. A terminal's line-by-line answers and JSON lines stay on this thread.
  std::size_t ParallelWorkers() const {
    if (flush_every_line_ || invocation_.json) return 0;
    const std::size_t word_bytes = invocation_.letter_case.size() + invocation_.major_word.size() +
                                   invocation_.minor_word.size();
    if (word_bytes > kParallelWordBytes) return 0;
    struct stat input {};
    if (::fstat(streams_.input, &input) != 0 || !S_ISREG(input.st_mode)) return 0;
    return ConversionWorkers();
  }

  // Short lines are gathered into chunks that worker threads convert; every other line is
  // converted here, in its place. Without the memory or threads for the workers, the lines
  // are converted here one by one. False when reading failed.
  bool RunInParallel(std::size_t workers) {
    std::vector<std::unique_ptr<Worker>> converters;
    std::unique_ptr<ChunkPipeline> pipeline;  // stops its threads before `converters` go
    try {
      for (std::size_t i = 0; i < workers; ++i) {
        converters.push_back(std::make_unique<Worker>(invocation_, input_kind_));
      }
      pipeline = std::make_unique<ChunkPipeline>(
          workers, [&converters](std::size_t worker, LineChunk& chunk) {
            ConvertChunk(*converters[worker], chunk);
          });
    } catch (const std::bad_alloc&) {
      return RunStandardInput();
    } catch (const std::system_error&) {
      return RunStandardInput();
    }
    // No flush before a read: nobody waits on a regular file's answers.
    LineReader reader(streams_.input, kBlockSize, invocation_.max_line_length);
    const bool read = ConvertLines(reader, pipeline.get());
    for (const std::unique_ptr<Worker>& worker : converters) {
      if (worker->lines.any_trouble()) workers_trouble_ = true;
    }
    return read;
  }

  // Before a line that is converted here: the chunks handed over are written first, then the
  // lines gathered since are converted here, so that the output keeps the input's order.
  void Settle(ChunkPipeline& pipeline, const ChunkPipeline::Emit& emit) {
    pipeline.Finish(emit);
    LineChunk& chunk = pipeline.filling();
    chunk.ForEachLine(
        [this](std::string_view line, std::uint64_t number) { lines_.Convert(line, number); });
    chunk.Clear();
  }

  // On a worker thread.
  static void ConvertChunk(Worker& worker, LineChunk& chunk) noexcept {
    chunk.out_of_memory = false;
    try {
      chunk.ForEachLine([&worker](std::string_view line, std::uint64_t number) {
        worker.lines.Convert(line, number);
      });
    } catch (const std::bad_alloc&) {
      // Even the line that says an input was skipped found no memory.
      chunk.out_of_memory = true;
    }
    // The chunk's emptied blocks become the worker's for the next chunk.
    swap(worker.output, chunk.output);
    swap(worker.errors, chunk.errors);
    worker.output.Truncate(0);
    worker.errors.Truncate(0);
  }

  // A converted chunk's results, after those of the lines converted here before it.
  void EmitChunk(LineChunk& chunk) {
    if (chunk.out_of_memory) throw std::bad_alloc();
    FlushBoth();
    WriteMessages(chunk.errors);
    output_.Flush(chunk.output);
  }

  // Converts one input and queues its output line; false once the output has failed.
  [[gnu::always_inline]] bool Convert(std::string_view input) {
    lines_.Convert(input, ++input_count_);
    return EndLine();
  }

  bool Skip(std::string_view reason) {
    lines_.Skip(reason, ++input_count_);
    return EndLine();
  }

  std::string TooLongReason() const {
    return "longer than " + std::to_string(invocation_.max_line_length) +
           " bytes, skipped (--max-line-length raises the limit)";
  }

  // Called after each output line; false once the output has failed.
  bool EndLine() {
    if (flush_every_line_ || output_.wants_flush() || errors_.wants_flush()) FlushBoth();
    return !output_.failed();
  }

  // Messages go first: each belongs to a result that is at or after the start of the output
  // still pending, and after the block still being written. Those collected after that block
  // failed belong to lines a writer in step would not have converted, so they go unshown.
  void WriteMessages(ByteBlock& messages) {
    if (messages.empty()) return;
    output_.WaitForWriter();
    if (output_.failed()) {
      messages.Truncate(0);
    } else {
      errors_.Flush(messages);
    }
  }

  bool FlushBoth(bool last = false) {
    WriteMessages(errors_.pending());
    return last ? output_.Drain() : output_.Flush();
  }

  int ReportOutputFailure() { return OutputFailureStatus(output_, errors_); }

  const Invocation& invocation_;
  const StandardStreams& streams_;
  OutputChannel& output_;
  OutputChannel& errors_;
  std::string_view input_kind_;
  LineConverter<Converter> lines_;
  bool flush_every_line_;
  bool workers_trouble_ = false;  // a worker's input gave a message, or was refused or skipped
  std::uint64_t input_count_ = 0;
  int read_error_ = 0;
};

int PrintAndExit(OutputChannel& output, OutputChannel& errors, std::string_view text) {
  output.Append(text);
  if (output.Flush()) return kExitSuccess;
  return OutputFailureStatus(output, errors);
}

}  // namespace
}  // namespace detail

int RunCommandLine(std::span<const char* const> args, const StandardStreams& streams) {
  using namespace detail;
  OutputChannel output(streams.output, kBlockSize);
  OutputChannel errors(streams.error, kBlockSize);

  const ParseResult parsed = ParseCommandLine(args);
  switch (parsed.outcome) {
    case ParseOutcome::kHelp:
      return PrintAndExit(output, errors, HelpText(parsed.help_topic));
    case ParseOutcome::kVersion:
      return PrintAndExit(output, errors, VersionText());
    case ParseOutcome::kUsageError:
      errors.Append("vorlune: " + parsed.problem +
                    "\nTry 'vorlune --help' for more information.\n");
      errors.Flush();
      return kExitFailure;
    case ParseOutcome::kRun:
      break;
  }
  if (parsed.invocation.subcommand == Subcommand::kSpell) {
    return ConversionLoop<SpellConverter>(parsed.invocation, streams, output, errors).Run();
  }
  return ConversionLoop<ChequeConverter>(parsed.invocation, streams, output, errors).Run();
}

}  // namespace vorlune::cli
