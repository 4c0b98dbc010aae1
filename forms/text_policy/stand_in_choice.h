// The choice of the face that stands in for Tahoma, the same in every text engine: each engine offers the
// faces it can find in the order of its list (the families of stand_in::kFamilies, then the system's own
// answer for a sans-serif face), each with its advance widths; the face with every character of Tahoma's
// table wins, then the one whose widths are nearest Tahoma's, and the order of the list settles ties.
#pragma once

#include <optional>
#include <utility>

#include "forms/text_policy/stand_in_fit.h"

namespace forms::stand_in {

class Chooser {
 public:
  // Offers a face whose advances `face_advance_em` gives (as WidthComparison takes them). True when it
  // is now the choice: the first face offered always is, a later one only when it is strictly better.
  template <class AdvanceEm>
  bool Offer(const AdvanceEm& face_advance_em) {
    return Offer(WidthComparison(face_advance_em));
  }
  bool Offer(WidthComparison widths) {
    if (best_ && !widths.BetterThan(*best_)) return false;
    best_ = std::move(widths);
    return true;
  }

  // Whether a face was chosen, and how the chosen face compares with Tahoma.
  bool Chosen() const { return best_.has_value(); }
  const WidthComparison& Widths() const { return *best_; }
  // How much the chosen face is scaled across (1 when none was chosen).
  double Factor() const { return best_ ? best_->Factor() : 1; }

 private:
  std::optional<WidthComparison> best_;
};

}  // namespace forms::stand_in
