#pragma once
// Entries of an archive extracted ahead of the host's own walk, on worker threads. Each worker
// runs under a library state of its own and each entry opens the archive for itself, so every
// thread reads from its own position; the host collects the results in directory order and
// prints them as the serial run would.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "central.h"
#include "korvex.h"

namespace korvex_host {

struct EntryJob {
  uint64_t number = 0;  // the entry's place in the directory, from 1
  ZipEntryRec rec{};
  korvex::CentralEntry central;
};

struct EntryResult {
  int32_t code = 0;
  int savedErrno = 0;
  uint8_t lastAnswer = 0;
  bool run = false;  // false when the extraction stopped before this entry
};

// The settings every worker's library state starts with.
struct WorkerSettings {
  std::string zipName, target;
  ZipQuestionFunc question = nullptr;  // must not ask anyone: workers answer at once
  // Shown the progress of the entry the host waits for (only that one, one thread at a time).
  ZipReportFunc report = nullptr;
  uint8_t recurseDirs = 1;
};

class ParallelExtraction {
 public:
  // `groups` are run one group per worker at a time, the entries of a group in their order
  // (entries that write the same path share a group, so the last one wins as in a serial run).
  // Groups go out in the order given.
  ParallelExtraction(std::vector<std::vector<EntryJob>> groups, unsigned threads, WorkerSettings settings);
  ParallelExtraction(const ParallelExtraction&) = delete;
  ParallelExtraction& operator=(const ParallelExtraction&) = delete;
  // Stops handing out entries and waits for the workers.
  ~ParallelExtraction();

  bool Has(uint64_t number) const;
  // Waits until the entry has been extracted (or passed over after a stop).
  EntryResult Wait(uint64_t number);
  // No further entries are started.
  void Stop();

 private:
  void Work();
  void RunGroup(std::size_t group);

  std::vector<std::vector<EntryJob>> groups_;
  WorkerSettings settings_;
  std::vector<std::size_t> slotOf_;  // by entry number: index into results_, or SIZE_MAX
  std::vector<EntryResult> results_;
  std::vector<bool> done_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t nextGroup_ = 0;
  bool stopped_ = false;
  std::vector<std::thread> workers_;
};

// The number of threads `korvex extract` uses unless told: the processors this process may run on.
unsigned DefaultThreads();

}  // namespace korvex_host
