/*
 * Checks that the trap counts heap allocations made during its lifetime and none for pure
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/AllocationTrap.h"

namespace {

TEST(AllocationTrap, CountsOnlyWhileArmed) {
  auto before = std::make_unique<int>(1);
  test_support::AllocationTrap trap;
  EXPECT_EQ(trap.Count(), 0u);
  std::vector<double> v(16);
  auto p = std::make_unique<double[]>(4);
  // The vector's buffer and the array make two; `before` was allocated ahead of the trap.
  EXPECT_EQ(trap.Count(), 2u);
}

TEST(AllocationTrap, SeesNoAllocationInPlainArithmetic) {
  double acc = 0;
  test_support::AllocationTrap trap;
  for (int i = 0; i < 100; ++i) acc += i * 0.5;
  EXPECT_EQ(trap.Count(), 0u);
  EXPECT_GT(acc, 0);
}

}  // namespace
