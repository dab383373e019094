#pragma once
#include <cstddef>

namespace test_support {

// Counts every global operator new made on the calling thread while a trap is alive.
// Proves that the real-time paths allocate nothing: arm it around processing only.
class AllocationTrap {
 public:
  AllocationTrap();
  ~AllocationTrap();
  AllocationTrap(const AllocationTrap&) = delete;
  AllocationTrap& operator=(const AllocationTrap&) = delete;

  std::size_t Count() const;
};

}  // namespace test_support
