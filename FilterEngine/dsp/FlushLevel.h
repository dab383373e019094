#pragma once

namespace fe {

// Envelopes, amounts and filter tails that decay below this are flushed to exactly 0, so that
// nothing lingers as denormals.
inline constexpr double kFlushLevel = 1e-6;

}  // namespace fe
