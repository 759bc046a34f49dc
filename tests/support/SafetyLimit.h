#pragma once

// The most a test waits for something that ends by itself: another program's answer or end, a
// window shown, a job printed, a download stopped. Each wait ends on what it waits for; this limit
// is far beyond what the slowest, busiest machine takes (every test program at once on two
// processors, under the sanitizers), so only a hang meets it.

namespace testsupport {

inline constexpr int SafetyLimitMs = 5 * 60 * 1000;

} // namespace testsupport
