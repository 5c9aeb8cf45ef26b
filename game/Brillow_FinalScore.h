#pragma once

class MyGame;

// The end screens' score line: the text object "scoreText" of the current
// level shows "FINAL SCORE: " and the run's total score, centred on the
// screen's middle column. Nothing when the level has no such text, or no game.
void WriteFinalScore(const MyGame* game);
