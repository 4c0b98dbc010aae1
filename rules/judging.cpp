#include "rules/judging.h"

#include <limits>

namespace rules {
namespace {

// What a pair of choices gives: the sign, and which score gains a point.
enum class Point { None, Left, Right };
struct Verdict {
  const char* sign;
  Point point;
};

// Rows: left rock, scissors, paper (1-3). Columns: right rock, scissors, paper (4-6).
constexpr Verdict kTable[3][3] = {
    /* rock     */ {{"=", Point::None}, {">", Point::Left}, {"<", Point::Right}},
    /* scissors */ {{"<", Point::Right}, {"=", Point::None}, {">", Point::Left}},
    /* paper    */ {{">", Point::Left}, {"<", Point::Right}, {"=", Point::None}},
};

const forms::AnsiString* LabelFor(ChoiceCode code, ChoiceCode rock, const ChoiceLabels& labels) {
  if (code == rock) return &labels.Rock;
  if (code == rock + 1) return &labels.Scissors;
  if (code == rock + 2) return &labels.Paper;
  return nullptr;
}

// Scores only grow; one that has reached the largest 32-bit value stays there instead of wrapping.
void AddPoint(int32_t& score) {
  if (score < std::numeric_limits<int32_t>::max()) ++score;
}

}  // namespace

void LabelChoices(GameState& state, const ChoiceLabels& labels) {
  if (const forms::AnsiString* left = LabelFor(state.LeftChoice, kLeftRock, labels)) state.LeftLabel = *left;
  if (const forms::AnsiString* right = LabelFor(state.RightChoice, kRightRock, labels)) {
    state.RightLabel = *right;
  }
}

void JudgeGame(GameState& state) {
  const bool left_valid = state.LeftChoice >= kLeftRock && state.LeftChoice <= kLeftPaper;
  const bool right_valid = state.RightChoice >= kRightRock && state.RightChoice <= kRightPaper;
  if (!left_valid || !right_valid) return;
  const Verdict& verdict = kTable[state.LeftChoice - kLeftRock][state.RightChoice - kRightRock];
  state.ResultSign = verdict.sign;
  if (verdict.point == Point::Left) AddPoint(state.LeftScore);
  if (verdict.point == Point::Right) AddPoint(state.RightScore);
}

}  // namespace rules
