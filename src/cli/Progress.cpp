/*
 * Writes transfer progress to the given error stream. Show skips repeats of a step already shown;
 * Bar redraws one line in place, while Plain prints one line per tenth. End erases a drawn bar and
 * resets the state, so the next Show always prints.
 */
#include "cli/Progress.h"

#include <algorithm>
#include <cmath>

namespace zu10::cli {

namespace {
constexpr int kBarWidth = 30;
}

void Progress::Show(const std::string& what, double percent) {
  if (style_ == ProgressStyle::None) return;
  const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
  // Plain keys on tenths, so 47.9% gives whole 47 and step 4, and prints 40%.
  const int step = style_ == ProgressStyle::Plain ? whole / 10 : whole;
  if (what == what_ && step == shown_) return;
  if (what != what_ && style_ == ProgressStyle::Bar) End();
  what_ = what;
  shown_ = step;
  if (style_ == ProgressStyle::Plain) {
    err_ << "zu10: " << what << ' ' << step * 10 << "%\n" << std::flush;
    return;
  }
  // With 30 cells, 47% fills 47 * 30 / 100 = 14 of them.
  const int filled = whole * kBarWidth / 100;
  err_ << "\rzu10: " << what << " [" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << whole << '%'
       << std::flush;
  drawn_ = true;
}

void Progress::End() {
  if (drawn_) err_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
  what_.clear();
  shown_ = -1;
}

}  // namespace zu10::cli
