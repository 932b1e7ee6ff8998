/*
 * Runs groups of archive entries on worker threads and hands each result back by entry number. The
 * constructor gives every entry a slot before it starts a thread; a worker then takes the next
 * group under mutex_, extracts its entries in order and fills their slots, while Wait blocks until
 * the slot asked for is done. Progress goes through ReportAwaited, which compares the thread's own
 * entry with the one awaited. Those two atomics belong to the process, not to the object, and the
 * destructor clears the report function after joining the workers.
 */
#include "parallel_extract.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "extract.h"
#include "host.h"
#include "state.h"

namespace korvex_host {
namespace {

// The progress of the entry the host waits for goes on to the host's report function; the
// other workers' is only counted, so that the entry's line starts from what is already done.
std::mutex progressMutex;
std::atomic<uint64_t> awaitedEntry{0};
std::atomic<ZipReportFunc> forwardTo{nullptr};
thread_local uint64_t runningEntry = 0;
thread_local int64_t writtenSoFar = 0;
thread_local bool shown = false;

void ReportAwaited(const char* name, ZipEntryRec* rec, int32_t total, int32_t written) {
  bool start = total == 0 && written == 0 && (name == nullptr || name[0] == '\0');
  bool block = !start && total >= 0 && written >= 0;
  if (start) {
    writtenSoFar = 0;
    shown = false;
  } else if (block) {
    // Blocks are summed even while nobody waits for this entry. After two unseen blocks of 100, a
    // third of 100 that is shown first goes out as 300; later blocks pass on their own size.
    writtenSoFar += written;
  }
  ZipReportFunc report = forwardTo.load();
  if (report == nullptr || runningEntry != awaitedEntry.load()) return;
  std::lock_guard lock(progressMutex);
  if (!shown) {
    shown = true;
    report("", rec, 0, 0);
    if (start) return;
    if (block) {
      report(name, rec, total, static_cast<int32_t>(writtenSoFar));
      return;
    }
  }
  report(name, rec, total, written);
}

}  // namespace

ParallelExtraction::ParallelExtraction(std::vector<std::vector<EntryJob>> groups, unsigned threads,
                                       WorkerSettings settings)
    : groups_(std::move(groups)), settings_(std::move(settings)) {
  std::size_t count = 0;
  uint64_t highest = 0;
  for (const auto& g : groups_)
    for (const auto& job : g) {
      ++count;
      highest = std::max(highest, job.number);
    }
  // Numbers may have gaps: groups {1, 4} and {2} give a table of five, with slots 0, 1 and 2 for
  // entries 1, 4 and 2, and SIZE_MAX for 0 and 3.
  slotOf_.assign(highest + 1, SIZE_MAX);
  std::size_t slot = 0;
  for (const auto& g : groups_)
    for (const auto& job : g) slotOf_[job.number] = slot++;
  results_.resize(count);
  done_.assign(count, false);
  forwardTo = settings_.report;
  awaitedEntry = 0;
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(groups_.size())));
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ParallelExtraction::~ParallelExtraction() {
  Stop();
  for (auto& t : workers_) t.join();
  forwardTo = nullptr;
}

bool ParallelExtraction::Has(uint64_t number) const {
  return number < slotOf_.size() && slotOf_[number] != SIZE_MAX;
}

EntryResult ParallelExtraction::Wait(uint64_t number) {
  // The number must be one that Has accepts, since neither the table nor the slot is checked here.
  std::size_t slot = slotOf_[number];
  {
    std::lock_guard progress(progressMutex);
    awaitedEntry = number;
  }
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return done_[slot]; });
  return results_[slot];
}

void ParallelExtraction::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  // Entries never started are finished as not run, so that nobody waits for them.
  for (std::size_t g = nextGroup_; g < groups_.size(); ++g)
    for (const auto& job : groups_[g]) done_[slotOf_[job.number]] = true;
  // Workers now find no group and return, and a second Stop has nothing left to mark. Groups
  // already taken still finish.
  nextGroup_ = groups_.size();
  finished_.notify_all();
}

void ParallelExtraction::Work() {
  korvex::LibraryState from;
  from.questionFunc = settings_.question;
  from.reportFunc = ReportAwaited;
  from.recurseDirs = settings_.recurseDirs;
  from.waitCursor = korvex::State().waitCursor;
  from.arrowCursor = korvex::State().arrowCursor;
  korvex::ThreadStateScope scope(from);
  for (;;) {
    std::size_t group;
    {
      std::lock_guard lock(mutex_);
      if (nextGroup_ >= groups_.size()) return;
      group = nextGroup_++;
    }
    RunGroup(group);
  }
}

void ParallelExtraction::RunGroup(std::size_t group) {
  for (const EntryJob& job : groups_[group]) {
    EntryResult r;
    runningEntry = job.number;
    if (!Interrupted()) {
      ResetLastAnswer();
      errno = 0;
      r.code = korvex::ExtractBelowTarget(job.rec, &job.central, 0, settings_.zipName, settings_.target);
      r.savedErrno = errno;
      r.lastAnswer = LastAnswer();
      r.run = true;
    }
    // Neighbouring elements of a vector<bool> share storage, so even writes to different slots
    // need this lock.
    std::lock_guard lock(mutex_);
    std::size_t slot = slotOf_[job.number];
    results_[slot] = r;
    done_[slot] = true;
    finished_.notify_all();
  }
}

unsigned DefaultThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace korvex_host
