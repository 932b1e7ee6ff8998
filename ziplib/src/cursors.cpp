/*
 * Keeps the open directory cursors in one process-wide table under numeric handles. Registering
 * moves ownership into the table, finding lends a plain pointer, and releasing destroys the
 * cursor. The lock guards the table but not a cursor's contents, so a lent pointer must not be
 * used once its handle is released.
 */
#include "cursors.h"

#include <mutex>
#include <unordered_map>

namespace korvex {
namespace {

struct CursorTable {
  std::mutex lock;
  std::unordered_map<uint32_t, std::unique_ptr<DirectoryCursor>> cursors;
  uint32_t next = 1;
};

CursorTable& Table() {
  static CursorTable table;
  return table;
}

}  // namespace

uint32_t RegisterCursor(std::unique_ptr<DirectoryCursor> cursor) {
  CursorTable& t = Table();
  std::lock_guard guard(t.lock);
  while (t.next == 0 || t.cursors.count(t.next) != 0) ++t.next;
  uint32_t handle = t.next++;
  t.cursors.emplace(handle, std::move(cursor));
  return handle;
}

DirectoryCursor* FindCursor(uint32_t handle) {
  if (handle == 0) return nullptr;
  CursorTable& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.cursors.find(handle);
  return it == t.cursors.end() ? nullptr : it->second.get();
}

void ReleaseCursor(uint32_t handle) {
  // Declared before the guard, so the cursor is destroyed after the unlock and its cleanup does
  // not hold up other threads.
  std::unique_ptr<DirectoryCursor> doomed;
  CursorTable& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.cursors.find(handle);
  if (it == t.cursors.end()) return;
  doomed = std::move(it->second);
  t.cursors.erase(it);
}

}  // namespace korvex
