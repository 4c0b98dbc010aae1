// A reveal in words, for assistive technology: what each side shows, the result and the scores, in the
// players' language.
#pragma once

#include "forms/core/ansi_string.h"
#include "rules/game_state.h"

namespace rules {

// "Слева <left>, справа <right>. <result> Счёт: левый <LeftScore>, правый <RightScore>." `left` and
// `right` are the words the reveal shows on each side (their spaces dropped); an empty one is a side that
// shows nothing and is left out. `sign` is the result sign shown: ">" the left player won, "<" the right,
// "=" a draw, empty for a game that was not judged.
forms::AnsiString RevealAnnouncement(const forms::AnsiString& left, const forms::AnsiString& right,
                                     const forms::AnsiString& sign, const GameState& state);

// A judged game as it stands after the reveal: both labels, the sign and the scores.
forms::AnsiString RevealAnnouncement(const GameState& state);

}  // namespace rules
