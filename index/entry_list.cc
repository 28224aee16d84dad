#include "index/entry_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kelimora {

EntryList::EntryList(int32_t slots) : slots_(slots) {
  bytes_ = size_t(slots) * sizeof(Slot);
  void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, bytes_, MADV_HUGEPAGE);
#endif
  base_ = static_cast<Slot*>(p);
}

EntryList::~EntryList() { munmap(base_, bytes_); }

void EntryList::Store(int32_t i, std::string_view v) {
  Slot& slot = (*this)[i];
  slot.len = uint8_t(std::min<size_t>(v.size(), Slot::kCapacity));
  std::memcpy(slot.s, v.data(), slot.len);
}

}  // namespace kelimora
